// An image the renderer can draw: a file under the resources folder, with the
// pixel size and (for sliced or atlas use) the source rectangle. The backend
// uploads it on first draw and keeps the texture by `id`.
#pragma once
#include <string>

#include "platform/math/Rect.h"

namespace engine {

struct Sprite {
    int id = -1;
    std::string resourcePath;  // e.g. "Atlas/UI/coin_02"
    std::string filePath;      // file on disk
    int width = 0;
    int height = 0;
    Rect source;  // in pixels of the image; empty = whole image
};

}  // namespace engine
