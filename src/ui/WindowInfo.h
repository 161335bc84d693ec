// Per-window settings, set in each window's layout resource and never
// written by the game: canvas, animations, mask, tap-outside closing, group.
#pragma once
#include <cstdint>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

enum class WindowType : int32_t { Normal = 0, Modal = 1, Tips = 2, System = 3 };
enum class OpenAnimType : int32_t { None = 0, Position = 1, Scale = 2, Alpha = 3, ScaleAndAlpha = 4, Custom = 5 };
enum class UIMaskState : int32_t { None = 0, Use = 1 };

class WindowInfo : public engine::Component {
    AR_COMPONENT(WindowInfo)
public:
    WindowType windowType = WindowType::Normal;
    OpenAnimType openAnimType = OpenAnimType::None;
    OpenAnimType closeAnimType = OpenAnimType::None;
    float animTime = 0.3f;
    bool closeOnEmpty = false;
    bool mask = false;
    engine::Vector3 defaultPos{0, 0, 0};
    engine::Vector3 openPos{0, 0, 0};
    int group = 0;

    void LoadFields(const nlohmann::json& j) override;
};
