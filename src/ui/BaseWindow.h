// Base of every screen: fixes the order in which a window binds its
// controls, subscribes to messages, animates in and out, and gives back its
// mask. Derived classes override the steps they need.
#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/tween/Tweener.h"
#include "ui/WindowInfo.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

class MaskItemView;

class BaseWindow : public engine::Component {
public:
    BaseWindow() = default;
    // Window state is per object; a copy starts closed and unbound.
    BaseWindow(const BaseWindow& o) : engine::Component(o) {}

    engine::GameObject* emptyClose = nullptr;
    MaskItemView* mask = nullptr;
    bool hasOpen = false;
    engine::Tweener tweener;
    engine::CanvasGroup* canvasGroup = nullptr;

    WindowInfo* windowInfo();

    // Creates the tap-outside catcher, binds the controls, takes the alpha control.
    void Awake() override;

    void DoOpen();
    void DoClose(bool needPlay = true);
    virtual void CloseWindow();
    // The player asks the window to close: its X, a tap outside it, Esc or
    // the platform's back button all come here. A window that refuses its X
    // at some moment (a wheel still turning) refuses the others alike; state
    // changes close windows through CloseWindow() and are never refused.
    virtual void PlayerClose() { CloseWindow(); }

    // The window's class name, as WindowMgr knows it.
    std::string ClassName() const { return std::string(TypeName()); }

protected:
    virtual void InitCtrl() {}
    virtual void DestroyUI() {}
    virtual void OnPreOpen() {}
    virtual void OnOpen() {}
    virtual void OnPreClose() {}
    // Releases the mask and hides the object; every override calls this one.
    virtual void OnClose();
    virtual void InitMsg() {}
    virtual void ClearMsg() {}
    virtual void InitBtn() {}

private:
    void CreateEmptyClose();
    void KillTweens();
    void PlayOpen();
    void PlayClose();
    void SetAlpha(float a);
    float Alpha() const;
    WindowInfo* m_windowInfo = nullptr;
};
