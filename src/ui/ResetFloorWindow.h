// The prestige offer of one airport at its top level: the stage it is at,
// the next stage and the extra profit that stage brings. Watching a rewarded
// ad moves the airport to the next stage, back at level 1.
#pragma once
#include "core/MsgArg.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class AirportInfo;

class ResetFloorWindow : public BaseWindowWrapper<ResetFloorWindow> {
    AR_COMPONENT(ResetFloorWindow)
public:
    ResetFloorWindow() = default;
    // Bindings and the airport belong to the live window; a copy starts unbound.
    ResetFloorWindow(const ResetFloorWindow& o) : BaseWindowWrapper<ResetFloorWindow>(o) {}

    engine::Text* txtCurStage = nullptr;
    engine::Text* txtNextStage = nullptr;
    engine::Text* txtProfit = nullptr;
    engine::Image* imgIcon = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Button* btnReset = nullptr;
    AirportInfo* airportInfo = nullptr;

    // The stage lines, the profit line and the next stage's badge.
    void Refresh();

protected:
    void InitCtrl() override;
    void OnPreOpen() override {}
    void OnOpen() override {}
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnSetReset(MsgArgs _objs);
    void OnResetClick();
    void OnCloseClick();
    // Runs when the ad has paid out.
    void DoReset();
};
