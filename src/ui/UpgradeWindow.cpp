/*
 * Works out the level-up reward, shows it on two buttons and pays it. Both the labels and the
 * payment go through Reward, so they follow the same rule, though Collect asks again when it pays.
 * Collect adds the gold, raises the level, sends the coin burst and closes the window; every close
 * tells the top bar to check its level-up button again.
 */
#include "ui/UpgradeWindow.h"

#include <algorithm>

#include "core/GameEnums.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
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
    auto* collect = btnCollect ? btnCollect->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    auto* ad = btnAD ? btnAD->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (collect && ad) {
        // Both places are read once, before OnPreOpen moves the collect button; reading them later
        // could pick up the moved position.
        collectWithAd_ = collect->anchoredPosition();
        // Alone, it takes the middle of the two buttons' places.
        collectAlone_ = (collectWithAd_ + ad->anchoredPosition()) * 0.5f;
    }
}

// With an income of 10 per second the plain reward is 200. For the advert 1000 goes to AdvertGift:
// if that returns 600 the advert pays 600, and if it returns 150 the plain 200 stands.
double UpgradeWindow::Reward(int mul) {
    const WorldMgr& world = WorldMgr::Instance();
    const double single = world.UnboostedSecondIncome() * INCOME_SECONDS;
    if (mul <= 1) return single;
    return std::max(single, world.AdvertGift(single * mul));
}

void UpgradeWindow::OnPreOpen() {
    if (txtCollect) txtCollect->text = ToolMgr::Instance().ACNum(Reward(1), false, 3);
    if (txtAD) txtAD->text = "\u25B6  AD  " + ToolMgr::Instance().ACNum(Reward(AD_MUL), false, 3);
    // An advert held to the next purchase's share may pay no more than
    // collecting; then it is not offered at all.
    if (btnAD && btnCollect) {
        // The advert's reward is never below the plain one, so a tie is the case that hides the
        // button.
        const bool worth = Reward(AD_MUL) > Reward(1);
        if (btnAD->gameObject()->activeSelf() != worth) btnAD->gameObject()->SetActive(worth);
        if (auto* collect = btnCollect->gameObject()->GetComponent<engine::RectTransform>())
            collect->SetAnchoredPosition(worth ? collectWithAd_ : collectAlone_);
    }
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

// Nothing is paid on the press itself; Collect runs from the callback handed to ShowOfferAd.
void UpgradeWindow::OnAdClick() {
    ShowOfferAd(this, AD_NAME, [](UpgradeWindow& w) { w.Collect(AD_MUL); });
}

void UpgradeWindow::Collect(int mul) {
    // The income at collection time: a route may have been built while the window was up.
    const double pay = Reward(mul);
    // The amount is fixed before gold and level change, so neither can alter this payment.
    CurrencyMgr::Instance().SetGold(CurrencyMgr::Instance().Gold() + pay);
    GradeMgr::Instance().Upgrade();
    // The 20 is the number of icons that fly, not an amount of gold, which has already been added.
    Send::Post(SendType::ShowFlyCoin, CurrencyType::Gold, Util::UiWorldPosition(&transform()), int32_t{20});
    WindowMgr::Instance().CloseWindow<UpgradeWindow>();
}

void UpgradeWindow::OnClose() {
    // The top bar shows its button only while the experience is full, so closing without
    // collecting leaves it available.
    Send::SendMsg(SendType::EnableUpgradeBtn);
    BaseWindowWrapper<UpgradeWindow>::OnClose();
}
