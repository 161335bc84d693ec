// How large a text comes out when the renderer draws it: the same font file,
// faces and line breaks as the text textures, measured without a window (the
// layout checks and the scenario dump read it headless).
#pragma once
#include <string_view>

namespace engine {

struct TextExtent {
    int width = 0;
    int height = 0;
};

// The pixel size of `text` drawn at `pixelSize` (bold or not); false for an
// empty text or when no font can be opened. Lines are split on '\n'.
bool MeasureRenderedText(std::string_view text, int pixelSize, bool bold, TextExtent& out);

}  // namespace engine
