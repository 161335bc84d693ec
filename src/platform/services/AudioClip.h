// A sound resource ("Sound/<name>"): where its file is and how long it plays.
// The audio device decodes it on first play.
#pragma once
#include <string>

namespace engine {

struct AudioClip {
    int id = -1;
    std::string resourcePath;  // "Sound/click"
    std::string filePath;      // file on disk (.wav or .ogg)
    float length = 0.0f;       // seconds, 0 when unknown
};

}  // namespace engine
