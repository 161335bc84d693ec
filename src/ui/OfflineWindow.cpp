/*
 * Turns a span of seconds away into a gold offer and pays it at one of two multiples. OpenWindow
 * works out the reward and fills the texts before the window manager shows the window, and both
 * payouts later read that stored reward. The diamond button pays at once, the advert button from a
 * callback; either way Collect adds the gold and the window is then closed.
 */
#include "ui/OfflineWindow.h"

#include <fmt/format.h>

#include "core/GameEnums.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/OfflineMgr.h"
#include "ui/MsgTipWindow.h"
#include "ui/OfferAd.h"
#include "ui/WindowMgr.h"
#include "world/CurrencyMgr.h"

namespace {
enum Slot { kClose = 1, kAd, kDiamond };
}  // namespace

void OfflineWindow::Register(engine::ComponentRegistry& registry) {
    registry.Register<OfflineWindow>();
    // The hook captures nothing and looks the window up when it is called; with no window to be
    // had, the offer is dropped.
    OfflineMgr::SetOpenWindow([](int64_t seconds) {
        if (OfflineWindow* window = Instance()) window->OpenWindow(seconds);
    });
}

void OfflineWindow::InitCtrl() {
    btnClose = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnClose");
    txtCount = Util::GetChildControl<engine::Text>(gameObject(), "Root/BG/missionsBg/txtCount");
    btnAD = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnAD");
    btnDiamond = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnDiamond");
    txtCost = Util::GetChildControl<engine::Text>(gameObject(), "Root/BG/btnDiamond/Free");
}

void OfflineWindow::OpenWindow(int64_t _offlineTime) {
    reward = OfflineMgr::OfflineReward(_offlineTime);
    if (reward <= 0.0) return;
    if (txtCount) txtCount->text = ToolMgr::Instance().ACNum(reward, false, 3);
    if (txtCost) txtCost->text = fmt::format("{}", diamondCost);
    // This look is set once, at opening. OnDiamondClick therefore compares the balance again
    // before it charges.
    Util::SetAffordableLook(btnDiamond, CurrencyMgr::Instance().Diamond() >= diamondCost);
    WindowMgr::Instance().OpenWindow<OfflineWindow>();
}

void OfflineWindow::InitMsg() {
    if (btnClose) btnClose->AddListener(this, kClose, [] { WindowMgr::Instance().CloseWindow<OfflineWindow>(); });
    if (btnAD) btnAD->AddListener(this, kAd, [this] { OnAdClick(); });
    if (btnDiamond) btnDiamond->AddListener(this, kDiamond, [this] { OnDiamondClick(); });
}

void OfflineWindow::ClearMsg() {
    if (btnClose) btnClose->RemoveListener(this, kClose);
    if (btnAD) btnAD->RemoveListener(this, kAd);
    if (btnDiamond) btnDiamond->RemoveListener(this, kDiamond);
}

void OfflineWindow::OnAdClick() {
    ShowOfferAd(this, AD_NAME, [](OfflineWindow& w) {
        // Payment comes before the close, and the close is what stops a second advert's callback
        // from paying, as ShowOfferAd tests hasOpen.
        w.Collect(AD_MUL);
        WindowMgr::Instance().CloseWindow<OfflineWindow>();
    });
}

void OfflineWindow::OnDiamondClick() {
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    // With a cost of 50, a balance of 50 passes and ends at 0, while 49 shows the tip and leaves
    // the offer open.
    if (wallet.Diamond() < diamondCost) {
        MsgTipWindow::Show(MsgTipWindow::NO_DIAMOND_TIP);
        return;
    }
    wallet.SetDiamond(wallet.Diamond() - diamondCost);
    Collect(DIAMOND_MUL);
    WindowMgr::Instance().CloseWindow<OfflineWindow>();
}

void OfflineWindow::Collect(int mul) {
    // The reward stays set after paying, so a caller must close the window. A reward of 200 gives
    // 400 gold for the advert and 600 for diamonds.
    CurrencyMgr::Instance().SetGold(CurrencyMgr::Instance().Gold() + reward * mul);
    Send::Post(SendType::ShowFlyCoin, CurrencyType::Gold, Util::UiWorldPosition(&transform()), int32_t{20});
}
