// The lucky wheel. Every spin costs one rewarded advert; the row is drawn by
// weight, the wheel turns three full turns plus the way onto the drawn slot
// in 3 seconds, then the row is paid and its icons fly from the wheel.
#pragma once
#include <memory>
#include <vector>

#include "platform/tween/Tweener.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class SpinInfo;

// One slot of the wheel: its row's icon and amount, turned to its place.
class SpinView {
public:
    explicit SpinView(engine::GameObject* go);

    engine::GameObject* ItemGO() const { return m_go; }
    engine::Image* imgIcon = nullptr;
    engine::Text* txtCount = nullptr;
    SpinInfo* spinInfo = nullptr;
    float angle = 0.0f;

    // Keeps the row, turns the slot to `_angle` degrees, shows the row's icon and amount.
    void SetData(SpinInfo* info, float _angle);
    // Turns the icon and the amount back upright on a wheel turned `wheelZ`
    // degrees, so each stays an upright box inside its wedge.
    void KeepUpright(float wheelZ);

    // The amount's font shrinks so that its text, drawn upright, stays this
    // wide at most: inside the narrowest part of its wedge, clear of the hub
    // and of the icon, whichever way the wheel stopped.
    static constexpr float LABEL_MAX_WIDTH = 80.0f;
    static constexpr float LABEL_FONT_SIZE = 22.0f;
    // Widths in the game's bold face, in font sizes: a digit 0.70, the point
    // 0.38, a letter of a suffix up to 1.04 (the "m"; "M" is 1.0).
    static constexpr float BOLD_DIGIT_WIDTH = 0.70f;
    static constexpr float BOLD_POINT_WIDTH = 0.38f;
    static constexpr float BOLD_LETTER_WIDTH = 1.04f;
    // Hides the slot.
    void Clear();
    bool Shown() const;

private:
    engine::GameObject* m_go = nullptr;
};

class SpinWindow : public BaseWindowWrapper<SpinWindow> {
    AR_COMPONENT(SpinWindow)
public:
    static constexpr float SPIN_TIME = 3.0f;
    // Full turns before the wheel settles on the drawn slot.
    static constexpr float EXTRA_TURNS_DEGREES = 1080.0f;
    static constexpr int FLY_COINS = 20;
    static constexpr const char* AD_NAME = "Spin";

    SpinWindow() = default;
    // Bindings and slots belong to the live window; a copy starts unbound.
    SpinWindow(const SpinWindow& o) : BaseWindowWrapper<SpinWindow>(o) {}

    // The running turn of the wheel; while it is active a spin is running.
    // (The window's own open/close animation is BaseWindow::tweener.)
    engine::Tweener tweener;
    engine::Button* btnSpin = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Transform* spinParent = nullptr;
    std::vector<std::unique_ptr<SpinView>> viewList;

    bool Turning() const { return tweener.IsActive(); }
    // Lays the wheel's rows on its slots, clockwise from the top.
    void RefreshList();
    // A tap outside, Esc and back close it as its X does (not while it animates).
    void PlayerClose() override { OnCloseClick(); }
    // The spin button: one advert, then the turn; ignored while turning.
    void OnSpinClick();
    // Draws a row and turns the wheel onto it; pays when it stops.
    void StartSpin();

    void Update() override;

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    void SuccessAD();
    void OnCloseClick();
    void OnSpinEnd(int index);
};
