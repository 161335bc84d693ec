// What the simulated ad network looks like on screen: while an ad shows, a
// full-screen panel above every window says "Advertisement", names the
// placement, counts the seconds down and offers a close button once the
// countdown has run out. It swallows every tap meanwhile. Created once at
// boot with AdOverlay::Ensure() from the layout "ui/Prefab/AdOverlay".
#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class AdOverlay : public engine::Component {
    AR_COMPONENT(AdOverlay)
public:
    // The overlay, built from its layout the first time; nullptr when the layout is missing.
    static AdOverlay* Ensure();
    static AdOverlay* Instance() { return instance_.Get(); }

    engine::GameObject* panel = nullptr;
    engine::Text* txtLabel = nullptr;
    engine::Text* txtPlacement = nullptr;
    engine::Text* txtCount = nullptr;
    engine::Text* txtInfo = nullptr;
    engine::Image* imgFill = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Text* txtClose = nullptr;

    void Awake() override;
    // Follows the network after its countdown has moved this frame.
    void LateUpdate() override { Refresh(); }
    // Shows or hides the panel and brings it up to date with the network now.
    void Refresh();

private:
    void OnCloseClick();

    bool shown_ = false;
    float total_ = 0.0f;
    int lastWhole_ = -1;
    bool lastCanClose_ = false;
    static inline engine::Ref<AdOverlay> instance_;
};
