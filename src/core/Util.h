// Small static helpers shared across the game: tolerant parsing of saved
// numbers, the table parsers' number readers, and lookups of child controls,
// components and sprites on scene objects.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/scene/GameObject.h"

namespace engine {
class Button;
class Image;
class Transform;
}

class Util {
public:
    // Reads a decimal number the "en-US" way (optional sign, digits with ","
    // group separators, optional point and fraction, optional exponent,
    // surrounding blanks). On failure, absent text included, stores 0, logs
    // `str` + " Error:" + why, and returns false. Never depends on the
    // machine's locale.
    static bool TryDoubleParse(std::optional<std::string_view> str, double& value);

    // The same grammar without any message; nothing on failure.
    static std::optional<double> ParseDouble(std::string_view text);
    // A 32-bit decimal integer: optional sign and digits, surrounding blanks
    // allowed; nothing on any other text or on overflow.
    static std::optional<int32_t> ParseInt(std::string_view text);
    // Nearest whole number, halves to even, whatever the current rounding
    // mode; never -0.
    static double RoundHalfEven(double v);

    // The component T of the descendant of `_obj` at the '/'-separated path
    // `_target` ("Root/BG/btnClose"); nullptr when either is missing.
    template <class T>
    static T* GetChildControl(const engine::GameObject* _obj, std::string_view _target) {
        if (!_obj) return nullptr;
        engine::GameObject* child = _obj->Find(_target);
        return child ? child->GetComponent<T>() : nullptr;
    }

    // The object's component T, added first when it has none.
    template <class T>
    static T* AddMissingComponent(engine::GameObject* go) {
        if (!go) return nullptr;
        if (T* t = go->GetComponent<T>()) return t;
        return go->AddComponent<T>();
    }

    // Gives `image` the sprite "Atlas/<atlasName>/<spriteName>" (none when it
    // cannot be loaded, with "Sprite is null <atlas>/<name>" logged); with
    // `setNative` the image takes the sprite's pixel size.
    static void SetSprite(engine::Image* image, std::string_view spriteName, std::string_view atlasName = "UI",
                          bool setNative = false);

    // Where a screen-canvas object is drawn, as a world position: the centre
    // of its rectangle carried through its root canvas's transform. Its own
    // transform does not say that once it is anchored away from its parent's
    // pivot (a button in a row, a card in a grid). Anything outside a screen
    // canvas gives its transform's position.
    static engine::Vector3 UiWorldPosition(const engine::Transform* t);
    // A price the wallet cannot pay: the button and its label fade out (it
    // still answers a tap, with the tip that says what is missing).
    static void SetAffordableLook(engine::Button* button, bool affordable);
    static constexpr float UNAFFORDABLE_ALPHA = 0.45f;
};
