// The single user-interface root: owns the four screen canvases windows hang
// under (normal, modal, tips, system, drawn in that order).
#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "ui/WindowInfo.h"

namespace engine {
class Transform;
}

class UIRootTwoD : public engine::Component {
    AR_COMPONENT(UIRootTwoD)
public:
    // The root, created from "ui/UIRoot" (or built) on first use.
    static UIRootTwoD* Instance();
    static bool HasInstance() { return instance_.IsAlive(); }

    engine::Transform* normalCanvas = nullptr;
    engine::Transform* modalCanvas = nullptr;
    engine::Transform* tipCanvas = nullptr;
    engine::Transform* systemCanvas = nullptr;

    void Awake() override;
    // Parents the window under the canvas of its type, keeping its local layout.
    void SortWindow(engine::Transform* window, WindowType winType);

private:
    void BindCanvases();
    static inline engine::Ref<UIRootTwoD> instance_;
};
