// Surface of a world renderer: a colour and, where it fits, a sprite.
// Loaded from "Material/<name>" JSON and shared by every renderer using it.
#pragma once
#include <string>

#include "platform/math/Color.h"

namespace engine {

struct Sprite;

struct Material {
    std::string name;
    Color color = Color::White();
    const Sprite* sprite = nullptr;
};

}  // namespace engine
