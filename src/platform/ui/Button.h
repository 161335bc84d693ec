// A clickable element. A click is a press and a release over the same button
// (a release elsewhere, or a scroll drag starting, cancels it); the event
// system delivers it only while the button is interactable (its own flag and
// every CanvasGroup above it). While pressed, the target graphic (the Image
// on the same object unless "targetGraphic" names a child) is tinted with
// pressedColor; a non-interactable button shows disabledColor.
//
// Listeners run in the order they were added. A listener removed while the
// listeners run is not called any more in that round; one added then waits
// for the next click. Copies made by Instantiate start without listeners.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/InPlaceList.h"
#include "platform/math/Color.h"
#include "platform/scene/Object.h"
#include "platform/ui/UiComponent.h"

namespace engine {

class CanvasGroup;
class Graphic;

class Button : public UiComponent {
    AR_COMPONENT(Button)
public:
    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Button() = default;
    Button(const Button& o);

    UiKind uiKind() const override { return UiKind::Button; }

    // Returns an id for RemoveListener.
    int AddListener(std::function<void()> fn);
    // Keyed by identity: adding the same (owner, slot) again is ignored and
    // returns the id it already has.
    int AddListener(const void* owner, int slot, std::function<void()> fn);
    bool RemoveListener(int id);
    bool RemoveListener(const void* owner, int slot);
    // Every listener of `owner`.
    int RemoveListeners(const void* owner);
    void RemoveAllListeners();
    int listenerCount() const;

    // Runs the listeners now, whatever the button's state (scripts, tests).
    void Click();

    // Own flag, every enabled CanvasGroup above, and active in the hierarchy.
    bool IsInteractable() const;
    // The event system holds a press on this button and the pointer is over it.
    bool isPressed() const;

    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    // Applies the colour for the current state to the target graphic.
    void RefreshVisual();

    // "interactable", "normalColor", "pressedColor", "disabledColor",
    // "targetGraphic" (a child path; default: the Image on this object).
    void LoadFields(const nlohmann::json& j) override;
    void LateUpdate() override { RefreshVisual(); }
    void OnEnable() override { RefreshVisual(); }
    void OnDisable() override;

private:
    struct Listener {
        int id;
        const void* owner;
        int slot;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
    std::string targetPath_;
    mutable Ref<Graphic> target_;
    bool targetExplicit_ = false;  // set in code, not looked up
    // The CanvasGroups that govern this button (the first one on this object
    // and on each parent), looked up again only after the hierarchy changed:
    // the check runs for every button in every frame. Up to eight kept in
    // place, so that a button first shown in play allocates nothing; a button
    // under more groups than that looks them up at every check.
    mutable InPlaceList<const CanvasGroup*, 8> groups_;
    mutable std::uint64_t groupsVersion_ = 0;
};

}  // namespace engine
