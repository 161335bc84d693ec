#include "ui/UpgradeWindow.h"

#include <algorithm>

#include "core/GameEnums.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/MsgTipWindow.h"
#include "ui/OfferAd.h"
#include "ui/WindowMgr.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"
#include "world/WorldMgr.h"

namespace {
enum Slot { kCollect = 1, kAd, kClose };
}  // namespace

void UpgradeWindow::InitCtrl() {
    txtCollect = Util::GetChildControl<engine::Text>(gameObject(), "Root/BG/BG/txtCount");
    btnAD = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnAd");
    txtAD = Util::GetChildControl<engine::Text>(gameObject(), "Root/BG/btnAd/Text");
    btnCollect = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnCollect");
    btnClose = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnClose");
}

double UpgradeWindow::Reward(int mul) {
    const WorldMgr& world = WorldMgr::Instance();
    const double single = world.UnboostedSecondIncome() * INCOME_SECONDS;
    if (mul <= 1) return single;
    return std::max(single, world.AdvertGift(single * mul));
}

void UpgradeWindow::OnPreOpen() {
    if (txtCollect) txtCollect->text = ToolMgr::Instance().ACNum(Reward(1), false, 3);
    if (txtAD) txtAD->text = "\u25B6  AD  " + ToolMgr::Instance().ACNum(Reward(AD_MUL), false, 3);
}

void UpgradeWindow::InitMsg() {
    if (btnCollect) btnCollect->AddListener(this, kCollect, [this] { Collect(1); });
    if (btnAD) btnAD->AddListener(this, kAd, [this] { OnAdClick(); });
    if (btnClose) btnClose->AddListener(this, kClose, [] { WindowMgr::Instance().CloseWindow<UpgradeWindow>(); });
}

void UpgradeWindow::ClearMsg() {
    if (btnCollect) btnCollect->RemoveListener(this, kCollect);
    if (btnAD) btnAD->RemoveListener(this, kAd);
    if (btnClose) btnClose->RemoveListener(this, kClose);
}

void UpgradeWindow::OnAdClick() {
    ShowOfferAd(this, AD_NAME, [](UpgradeWindow& w) { w.Collect(AD_MUL); });
}

void UpgradeWindow::Collect(int mul) {
    // The income at collection time: a route may have been built while the window was up.
    const double pay = Reward(mul);
    CurrencyMgr::Instance().SetGold(CurrencyMgr::Instance().Gold() + pay);
    GradeMgr::Instance().Upgrade();
    Send::Post(SendType::ShowFlyCoin, CurrencyType::Gold, Util::UiWorldPosition(&transform()), int32_t{20});
    WindowMgr::Instance().CloseWindow<UpgradeWindow>();
}

void UpgradeWindow::OnClose() {
    Send::SendMsg(SendType::EnableUpgradeBtn);
    BaseWindowWrapper<UpgradeWindow>::OnClose();
}
