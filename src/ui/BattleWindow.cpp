/*
 * Binds the controls of the main play screen and keeps them in step with the game state. InitCtrl
 * finds the controls by path, and later code tests a control for null before using it. InitMsg
 * subscribes to the broadcasts and button presses, and ClearMsg removes the same set. Most
 * handlers read the current state from the managers again instead of trusting the message, while
 * the count-down handlers take their value from the message arguments. Update drives the two
 * helper proxies, for the flying reward and the CEO strip, once a frame.
 */
#include "ui/BattleWindow.h"

#include <string>

#include "core/LocalAssetMgr.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/BoostMgr.h"
#include "progression/GuideMgr.h"
#include "progression/MissionMgr.h"
#include "refdata/RefArea.h"
#include "ui/CEOPanelProxy.h"
#include "ui/FlyRewardProxy.h"
#include "ui/WindowMgr.h"
#include "view/AirportView.h"
#include "view/AreaUI.h"
#include "view/CameraMgr.h"
#include "view/WorldViewMgr.h"
#include "world/AirportInfo.h"
#include "world/AreaInfo.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"
#include "world/WorldMgr.h"

using engine::GameObject;

namespace {
// The first airports are bought under the tutorial's hand; the button would only compete with it.
constexpr int kFirstAirportForButtonAtOpen = 4;
constexpr int kButtonSlot = 1;

// Calls SetActive only when the state really changes, so the refresh methods can run as often as
// they like; a null object is ignored.
void Show(GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
template <class T>
void ShowOf(T* c, bool on) {
    if (c) Show(c->gameObject(), on);
}
// A message without arguments counts as false, so it hides the label instead of reading past the
// end of the arguments.
bool ArgBool(MsgArgs args) { return !args.empty() && args[0].As<bool>(); }
}  // namespace

BattleWindow::BattleWindow() = default;
// Passes only the base part on. The control pointers and both proxies of the copy take their null
// defaults, so two windows never share a proxy.
BattleWindow::BattleWindow(const BattleWindow& o) : BaseWindowWrapper<BattleWindow>(o) {}
// Defined here and not in the header because the unique_ptr members need the complete
// CEOPanelProxy and FlyRewardProxy types to delete them.
BattleWindow::~BattleWindow() = default;

// The single list of subscriptions, walked by both InitMsg and ClearMsg. Each walk yields the same
// type, method and slot, so a handler added to the table is also unregistered without further
// code.
template <class Fn>
void BattleWindow::ForEachHandler(Fn fn) {
    struct Entry {
        SendType type;
        Handler method;
    };
    static constexpr Entry handlers[] = {
        {SendType::MissionTip, &BattleWindow::OnMissionTip},
        {SendType::SpeedBoostOpen, &BattleWindow::OnSpeedBoostOpen},
        {SendType::RefreshBoostUI, &BattleWindow::OnRefreshBoostUI},
        {SendType::ExpBoostOpen, &BattleWindow::OnExpBoostOpen},
        {SendType::RefreshBoostExpUI, &BattleWindow::OnRefreshBoostExpUI},
        {SendType::RefreshButton, &BattleWindow::OnRefreshButton},
        {SendType::SetGuide, &BattleWindow::OnSetGuide},
        {SendType::RefreshNewButton, &BattleWindow::OnRefreshNewButton},
        {SendType::EnableProfitUI, &BattleWindow::OnEnableProfitUI},
        // Every view change of the camera (a glide to the next purchase too) posts it.
        {SendType::EnableAirportUI, &BattleWindow::OnViewChanged},
    };
    int slot = 0;
    // Slots follow the table position and start at 1: MissionTip gets 1 and EnableAirportUI, the
    // tenth row, gets 10.
    for (const Entry& e : handlers) fn(e.type, e.method, ++slot);
}

void BattleWindow::InitCtrl() {
    GameObject* go = gameObject();
    btnShop = Util::GetChildControl<engine::Button>(go, "Root/RightButton/btnShop");
    btnMission = Util::GetChildControl<engine::Button>(go, "Root/RightButton/btnMission");
    // The badge and its number are looked up below the mission button, so both stay null when the
    // button itself was not found.
    if (GameObject* tip = btnMission ? btnMission->gameObject()->Find("Tip") : nullptr) {
        missionTipTR = &tip->transform();
        txtMissionTip = Util::GetChildControl<engine::Text>(tip, "Text");
    }
    btnSpin = Util::GetChildControl<engine::Button>(go, "Root/LeftButton/btnSpin");
    btnCEO = Util::GetChildControl<engine::Button>(go, "Root/LeftButton/CEO/Ceo00/BtnCeo");
    btnChangeView = Util::GetChildControl<engine::Button>(go, "Root/btnChangeView");
    imgChangeView = btnChangeView ? Util::GetChildControl<engine::Image>(btnChangeView->gameObject(), "upgrade") : nullptr;
    boost = go->Find("Root/CountDown/Boost");
    txtBoost = Util::GetChildControl<engine::Text>(boost, "Text");
    doubleGain = go->Find("Root/CountDown/DoubleGain");
    txtDoubleGain = Util::GetChildControl<engine::Text>(doubleGain, "Text");
    profit = go->Find("Root/CountDown/profit");
    guideScale = go->Find("Root/scale");
    guideClick = go->Find("Root/btnChangeView/click");
    btnNew = Util::GetChildControl<engine::Button>(go, "Root/btnNew");
    btnSettings = Util::GetChildControl<engine::Button>(go, "Root/btnSettings");
    if (GameObject* strip = go->Find("Root/LeftButton/CEO")) ceoPanelProxy = std::make_unique<CEOPanelProxy>(strip);
    flyReward = go->Find("Root/FlyReward");
    if (flyReward && !flyRewardProxy) flyRewardProxy = std::make_unique<FlyRewardProxy>(flyReward);
}

// The guide hints and both count-downs start hidden and wait for a message to show them. The
// profit badge has a value that can be read at once: a total multiplier of 1 hides it, 2 shows it.
void BattleWindow::OnPreOpen() {
    Show(guideScale, false);
    Show(guideClick, false);
    Show(boost, false);
    Show(doubleGain, false);
    Show(profit, BoostMgr::Instance().GetTotalMul() > 1.0f);
}

void BattleWindow::InitMsg() {
    // SetData shows the strip whatever the income is; RefreshButton is the one that hides it while
    // the world earns nothing.
    if (ceoPanelProxy) ceoPanelProxy->SetData();
    ForEachHandler([this](SendType type, Handler method, int slot) {
        Send::RegisterMsg(type, BroadcastCallBack::Of(this, method, slot));
    });
    // Owner and slot keep a reopened window from stacking the same action twice.
    const auto open = [](const char* name) { return [name] { WindowMgr::Instance().OpenWindow(name); }; };
    // One slot number serves all the buttons because each listener sits on a different button.
    // ClearMsg must use the same owner and slot to remove them.
    if (btnShop) btnShop->AddListener(this, kButtonSlot, open("ShopWindow"));
    if (btnMission) btnMission->AddListener(this, kButtonSlot, open("MissionWindow"));
    if (btnSpin) btnSpin->AddListener(this, kButtonSlot, open("SpinWindow"));
    if (btnCEO) btnCEO->AddListener(this, kButtonSlot, open("CEOWindow"));
    if (btnChangeView) btnChangeView->AddListener(this, kButtonSlot, [this] { OnChangeView(); });
    if (btnNew) btnNew->AddListener(this, kButtonSlot, [this] { OnNew(); });
    if (btnSettings) btnSettings->AddListener(this, kButtonSlot, open("SettingsWindow"));
}

void BattleWindow::ClearMsg() {
    if (ceoPanelProxy) ceoPanelProxy->ClearData();
    ForEachHandler([this](SendType type, Handler method, int slot) {
        Send::UnregisterMsg(type, BroadcastCallBack::Of(this, method, slot));
    });
    for (engine::Button* b : {btnShop, btnMission, btnSpin, btnCEO, btnChangeView, btnNew, btnSettings})
        if (b) b->RemoveListener(this, kButtonSlot);
}

void BattleWindow::OnOpen() {
    RefreshMissionTip();
    RefreshButton();
    RefreshViewIcon();
    RefreshBtnNew(true);
    if (flyRewardProxy) flyRewardProxy->OnOpen();
}

// The reward proxy is closed first, while the window object is still active; the base call then
// releases the mask and hides the object.
void BattleWindow::OnClose() {
    if (flyRewardProxy) flyRewardProxy->OnClose();
    BaseWindowWrapper<BattleWindow>::OnClose();
}

void BattleWindow::Update() {
    if (flyRewardProxy) flyRewardProxy->Update();
    // The screen can change shape at any frame (a window resize, a phone turned).
    if (ceoPanelProxy && btnChangeView)
        ceoPanelProxy->FitAbove(btnChangeView->gameObject()->GetComponent<engine::RectTransform>());
}

void BattleWindow::RefreshMissionTip() {
    const int n = MissionMgr::Instance().CompleteCount();
    if (missionTipTR) Show(missionTipTR->gameObject(), n > 0);
    if (txtMissionTip) txtMissionTip->text = std::to_string(n);
}

// Sets visibility from the current state in both directions. The view switch needs more than one
// unlocked airport: with 1 it is hidden, with 2 it appears.
void BattleWindow::RefreshButton() {
    const bool earns = WorldMgr::Instance().SecondIncome() > 0.0;
    ShowOf(btnShop, earns);
    ShowOf(btnMission, earns);
    ShowOf(btnSpin, earns);
    if (ceoPanelProxy) Show(ceoPanelProxy->ItemGO, earns);
    ShowOf(btnChangeView, WorldMgr::Instance().GetUnlockCount() > 1);
}

// Takes the icon from the camera's current view type, not from a press count, so it is right
// whoever changed the view. If the sprite cannot be loaded, the old one stays.
void BattleWindow::RefreshViewIcon() {
    if (!imgChangeView) return;
    const char* name = CameraMgr::Instance().viewType() == ViewType::Line ? "upgrade_2" : "upgrade_1";
    if (const engine::Sprite* s = LocalAssetMgr::Instance().Load_UISprite("UI", name)) imgChangeView->sprite = s;
}

// Shows the button only for a purchase that the player can afford and that is off screen. While
// the camera tween runs, the button is left exactly as it is.
void BattleWindow::RefreshBtnNew(bool isInit) {
    if (!btnNew) return;
    // The camera is already on its way to the next purchase.
    if (CameraMgr::Instance().cameraOrthoTweener().has_value()) return;
    const double gold = CurrencyMgr::Instance().Gold();
    const engine::Transform* target = nullptr;
    // A new airport comes first. If there is none, it costs too much, or it is held back at
    // opening, the area branch is tried instead. With isInit set, index 3 fails the test against 4
    // and index 4 passes; with isInit false the index does not matter.
    if (AirportView* a = WorldViewMgr::Instance().GetNewLinePoint();
        a && gold >= a->info().GetUnlockCost() && (!isInit || a->info().airportIndex >= kFirstAirportForButtonAtOpen)) {
        target = a->GetPoint();
    } else if (AreaUI* u = WorldViewMgr::Instance().GetNextAreaUI();
               u && u->itemGO && gold >= u->Info().GetUnlockCost() && u->Info().refArea() &&
               GradeMgr::Instance().CurGrade() >= u->Info().refArea()->UnlockLevel) {
        target = &u->itemGO->transform();
    }
    // The null test comes first, so CheckInCamera is asked only about a real target. A target
    // already in view needs no button.
    ShowOf(btnNew, target != nullptr && !CameraMgr::Instance().CheckInCamera(target));
}

// Each step changes only the hints it names: step 3 shows the scale hint without touching the
// click hint, and step 4 clears both. Any other index leaves them as they are.
void BattleWindow::SetGuide() {
    switch (GuideMgr::Instance().GuideIndex()) {
        case 1: Show(guideClick, true); break;
        case 2: Show(guideClick, false); break;
        case 3: Show(guideScale, true); break;
        case 4:
            Show(guideClick, false);
            Show(guideScale, false);
            break;
        default: break;
    }
}

// The icon is refreshed after the send, so it picks up a view type changed during it;
// OnViewChanged refreshes it again when EnableAirportUI arrives. At guide step 1, the one that
// shows the click hint on this button, the press also moves the guide on.
void BattleWindow::OnChangeView() {
    Send::SendMsg(SendType::ChangeView);
    RefreshViewIcon();
    if (GuideMgr::Instance().GuideIndex() == 1) Send::SendMsg(SendType::NextGuide);
}

// Hides the button at once instead of waiting for the next RefreshNewButton message, which may
// show it again.
void BattleWindow::OnNew() {
    Send::SendMsg(SendType::LookAtNewLine);
    ShowOf(btnNew, false);
}

void BattleWindow::OnMissionTip(MsgArgs) { RefreshMissionTip(); }
void BattleWindow::OnSpeedBoostOpen(MsgArgs args) { Show(boost, ArgBool(args)); }
// Writes only the remaining time. Whether the label is visible is decided separately by
// SpeedBoostOpen, and the double-gain pair below splits the work the same way.
void BattleWindow::OnRefreshBoostUI(MsgArgs args) {
    if (txtBoost && !args.empty()) txtBoost->text = ToolMgr::Instance().GetTimeDesc(args[0].As<float>(), true);
}
void BattleWindow::OnExpBoostOpen(MsgArgs args) { Show(doubleGain, ArgBool(args)); }
void BattleWindow::OnRefreshBoostExpUI(MsgArgs args) {
    if (txtDoubleGain && !args.empty()) txtDoubleGain->text = ToolMgr::Instance().GetTimeDesc(args[0].As<float>(), true);
}
void BattleWindow::OnRefreshButton(MsgArgs) { RefreshButton(); }
void BattleWindow::OnViewChanged(MsgArgs) { RefreshViewIcon(); }
void BattleWindow::OnSetGuide(MsgArgs) { SetGuide(); }
// Passes false, so the first airports, held back at opening, can bring up the button from here on.
void BattleWindow::OnRefreshNewButton(MsgArgs) { RefreshBtnNew(false); }
// The badge follows the multiplier itself: one boost running out says
// nothing about the others still running.
void BattleWindow::OnEnableProfitUI(MsgArgs) { Show(profit, BoostMgr::Instance().GetTotalMul() > 1.0f); }
