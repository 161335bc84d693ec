/*
 * Estimates a text's size from character and line counts, without font metrics, and loads its
 * fields from JSON.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/ui/UiJson.h"

namespace engine {

float Text::preferredWidth() const {
    int longest = 0, line = 0;
    for (const char ch : text) {
        if (ch == '\n') {
            longest = std::max(longest, line);
            line = 0;
        } else if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) {  // not a UTF-8 continuation byte
            ++line;
        }
    }
    // The last line has no newline to record it, hence the final max. "ab\nabcd" at size 20 gives
    // 0.55 * 20 * 4 = 44.
    return 0.55f * fontSize * static_cast<float>(std::max(longest, line));
}

float Text::preferredHeight() const {
    // Empty text counts as one line, and a trailing newline adds another.
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return 1.2f * fontSize * static_cast<float>(lines);
}

void Text::LoadFields(const nlohmann::json& j) {
    LoadGraphicFields(j);
    text = jsonf::String(j, "text", text);
    fontSize = jsonf::Float(j, "fontSize", fontSize);
    alignment = ui::EnumField(j, "alignment", alignment,
                              {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                               "LowerLeft", "LowerCenter", "LowerRight"});
    bold = jsonf::Bool(j, "bold", bold);
    const std::string style = jsonf::String(j, "fontStyle", "");
    // The style can only switch bold on; other values leave it unchanged.
    if (style == "Bold" || style == "BoldAndItalic") bold = true;
}

}  // namespace engine
