/*
 * Shows one airport's next prestige stage and applies it after a rewarded advert. The airport does
 * not come with the opening call: it arrives in a SetReset message, which OnSetReset stores before
 * it redraws the texts. That message has to be sent while the window is registered, between
 * InitMsg and ClearMsg. The reset button leads through the advert to DoReset, which upgrades the
 * stored airport and closes the window.
 */
#include "ui/ResetFloorWindow.h"

#include <string>

#include "ads/AdManager.h"
#include "core/Send.h"
#include "core/Util.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/MsgTipWindow.h"
#include "ui/UpgradeAirportWindow.h"
#include "ui/WindowMgr.h"
#include "world/AirportInfo.h"

namespace {
constexpr int kSetResetSlot = 1;
constexpr int kResetBtnSlot = 2;
constexpr int kCloseBtnSlot = 3;
}  // namespace

void ResetFloorWindow::InitCtrl() {
    engine::GameObject* go = gameObject();
    txtCurStage = Util::GetChildControl<engine::Text>(go, "Root/BG/txtCurStage");
    txtNextStage = Util::GetChildControl<engine::Text>(go, "Root/BG/BG/txtNextStage");
    txtProfit = Util::GetChildControl<engine::Text>(go, "Root/BG/BG/txtProfit");
    imgIcon = Util::GetChildControl<engine::Image>(go, "Root/BG/BG/imgIcon");
    btnClose = Util::GetChildControl<engine::Button>(go, "Root/BG/btnClose");
    btnReset = Util::GetChildControl<engine::Button>(go, "Root/BG/Buttons/btnAD");
}

void ResetFloorWindow::InitMsg() {
    Send::RegisterMsg(SendType::SetReset, BroadcastCallBack::Of(this, &ResetFloorWindow::OnSetReset, kSetResetSlot));
    if (btnReset) btnReset->AddListener(this, kResetBtnSlot, [this] { OnResetClick(); });
    if (btnClose) btnClose->AddListener(this, kCloseBtnSlot, [this] { OnCloseClick(); });
}

void ResetFloorWindow::ClearMsg() {
    // The callback is built anew from the same object, method and slot as in InitMsg; the two must
    // stay in step for the removal to match.
    Send::UnregisterMsg(SendType::SetReset, BroadcastCallBack::Of(this, &ResetFloorWindow::OnSetReset, kSetResetSlot));
    if (btnReset) btnReset->RemoveListener(this, kResetBtnSlot);
    if (btnClose) btnClose->RemoveListener(this, kCloseBtnSlot);
}

void ResetFloorWindow::OnSetReset(MsgArgs _objs) {
    // An empty message keeps the airport and texts from before. The stored pointer is borrowed, as
    // this window never frees it.
    if (_objs.empty()) return;
    airportInfo = _objs[0].As<AirportInfo*>();
    Refresh();
}

void ResetFloorWindow::Refresh() {
    if (!airportInfo) return;
    // At prestige level 2 the lines read "Stage 2 - MAX" and "Stage 3", and the badge is the
    // sprite "ranking3".
    const int n = airportInfo->PrestigeLv();
    const int next = n + 1;
    Util::SetSprite(imgIcon, "ranking" + std::to_string(next), "UI");
    if (txtCurStage) txtCurStage->text = "Stage " + std::to_string(n) + " - MAX";
    if (txtNextStage) txtNextStage->text = "Stage " + std::to_string(next);
    // The profit is a multiplier, so 1.0 is taken off to show the gain alone: 1.5 gives (1.5 -
    // 1.0) * 100 = 50 percent.
    if (txtProfit)
        txtProfit->text =
            "Profit + " + UpgradeAirportWindow::DecimalText((airportInfo->GetPrestigeProfit(next) - 1.0) * 100.0, 0) + "%";
}

void ResetFloorWindow::OnResetClick() {
    VormelGames::AdManager* ads = VormelGames::AdManager::Instance();
    if (!ads || !ads->IsRewardADReady()) {
        MsgTipWindow::Show(MsgTipWindow::AD_NOT_READY_TIP);
        return;
    }
    // The payout runs a tenth of a second later; the window may be gone by then.
    ads->ShowRewardAD("Prestige", [self = engine::Ref<ResetFloorWindow>(this)] {
        if (self) self->DoReset();
    });
}

void ResetFloorWindow::DoReset() {
    // Without an airport nothing is upgraded, but the window still closes.
    if (airportInfo) airportInfo->PrestigeUpgrade();
    WindowMgr::Instance().CloseWindow<ResetFloorWindow>();
}

void ResetFloorWindow::OnCloseClick() { WindowMgr::Instance().CloseWindow<ResetFloorWindow>(); }
