#include "progression/ShopActions.h"

#include <string>

#include "ads/AdManager.h"
#include "core/GameEnums.h"
#include "core/Send.h"
#include "platform/log/Log.h"
#include "platform/math/Vector3.h"
#include "platform/tween/DelayedCall.h"
#include "progression/ShopMgr.h"
#include "progression/SpinMgr.h"
#include "ui/MsgTipWindow.h"

namespace {

constexpr float kSpinSeconds = 3.0f;
// The running turn; the wheel is idle once it has fired (or the engine was reset).
engine::RoutineHandle g_spinTurn;

// Flying icons start where the screen stands; without one on screen, at the origin.
const engine::Vector3 kFlyFrom{0.0f, 0.0f, 0.0f};

void PaySpin(int index) {
    const SpinInfo* info = SpinMgr::Instance().GetSpinInfo(index);
    if (!info) return;  // an empty wheel draws 0, which no row has
    info->GetReward();
    if (info->refSpin->RewardType == RewardType::Diamond)
        Send::Post(SendType::ShowFlyCoin, CurrencyType::Diamond, kFlyFrom, static_cast<int>(info->GetRewardValue()));
    else
        Send::Post(SendType::ShowFlyCoin, CurrencyType::Gold, kFlyFrom, 20);
}

void StartSpin() {
    const int index = SpinMgr::Instance().GetSpinIndex();
    engine::Log::Info("Get Spin: " + std::to_string(index));
    // The wheel turns for 3 s onto the drawn row and pays when it stops.
    g_spinTurn = engine::DelayedCall(kSpinSeconds, [index] { PaySpin(index); });
}

}  // namespace

bool ActBuy(int itemId) {
    ShopItemInfo* info = ShopMgr::Instance().GetItemInfo(itemId);
    // The shop page shows cards for its two groups only.
    if (!info || (info->refShop->ItemType != ItemType::TimeWarp && info->refShop->ItemType != ItemType::Boost))
        return false;
    if (info->CanUnLock()) {
        info->UnLock();
        if (info->refShop->ItemType == ItemType::TimeWarp) Send::Post(SendType::ShowFlyCoin, CurrencyType::Gold, kFlyFrom, 20);
    } else if (info->refShop->UnLockType == UnLockType::Diamond) {
        MsgTipWindow::Show("Not enough diamonds");
    }
    return true;
}

bool SpinTurning() { return g_spinTurn.IsValid() && engine::RoutineRunner::Get().IsRunning(g_spinTurn); }

bool ActSpin() {
    if (SpinTurning()) return false;
    VormelGames::AdManager* ads = VormelGames::AdManager::Instance();
    if (ads && ads->IsRewardADReady())
        ads->ShowRewardAD("Spin", [] { StartSpin(); });
    else
        MsgTipWindow::Show("Please wait, AD not ready");
    return true;
}
