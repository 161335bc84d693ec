// The game's one feedback line ("Not enough money!"): a short message that
// closes by itself 1.5 s (game time) after it opened, after a 0.5 s close
// animation. Shown through MsgTipWindow::Instance()->ShowTip(text).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/tween/Routine.h"
#include "platform/tween/RoutineRunner.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Animator;
class Button;
class Text;
}  // namespace engine

class MsgTipWindow : public BaseWindowWrapper<MsgTipWindow> {
    AR_COMPONENT(MsgTipWindow)
public:
    // The refusals that many screens show.
    static constexpr const char* NO_DIAMOND_TIP = "Not enough diamonds";
    static constexpr const char* NO_MONEY_TIP = "Not enough money!";
    static constexpr const char* AD_NOT_READY_TIP = "Please wait, AD not ready";

    engine::Text* txtTitle = nullptr;
    engine::Animator* m_anim = nullptr;
    engine::Button* btnClose = nullptr;
    float curTime = 0.0f;
    float closeTime = 1.5f;
    engine::RoutineHandle coDelay;

    // Replaces the text and opens the tip; a tip already open keeps its count.
    void ShowTip(std::string_view titleStr);
    // The same through Instance(), doing nothing when the tip cannot be created.
    static void Show(std::string_view titleStr);
    // The text of the tip on screen, or nothing when no tip is open. Never creates the window.
    static std::optional<std::string> ShownText();

    void Update() override;

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    // A close routine was started and has not finished (a routine stopped
    // from outside counts as finished, so the tip can never hang open).
    bool ClosePending() const;
    void OnCloseClick();
    void StartClose();
    static engine::Routine CloseRoutine(engine::Ref<MsgTipWindow> self);
};
