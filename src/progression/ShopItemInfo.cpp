/*
 * Works out the state of one shop row, checks its condition and carries out the grant. A purchase
 * starts in TryUnLockItem, which posts a request; ShopMgr receives it, checks the condition again
 * and calls UnLock. UnLock charges, grants by ItemType and posts the resulting state.
 */
#include "progression/ShopItemInfo.h"

#include <fmt/format.h>

#include "core/LocalSave.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "platform/log/Log.h"
#include "progression/BoostMgr.h"
#include "progression/ShopMgr.h"
#include "progression/TaskMgr.h"
#include "ui/MsgTipWindow.h"
#include "world/CurrencyMgr.h"
#include "world/WorldMgr.h"

// Refresh asks ShopMgr for the selected id, which comes straight from the store, so this works
// while ShopMgr::Init is still building its items.
ShopItemInfo::ShopItemInfo(const RefShop* ref) : refShop(ref) { Refresh(); }

std::string ShopItemInfo::UnlockKey() const { return fmt::format("{}{}", UNLOCK_KEY, refShop->ItemId); }

void ShopItemInfo::Refresh() {
    itemState = LocalSave::GetBool(UnlockKey(), false) ? ShopItemState::CanUse : ShopItemState::Lock;
    // Comes last, so the selected item shows as InUse even when its unlock key is not set.
    if (ShopMgr::Instance().UseItemId() == refShop->ItemId) itemState = ShopItemState::InUse;
}

bool ShopItemInfo::CanUnLock() const {
    const CurrencyMgr& wallet = CurrencyMgr::Instance();
    switch (refShop->UnLockType) {
        case UnLockType::None: return true;
        case UnLockType::Gold: return wallet.Gold() >= refShop->Param;
        case UnLockType::Diamond: return wallet.Diamond() >= refShop->Param;
        // For a Task row Param is a task id, not a price.
        case UnLockType::Task: return TaskMgr::Instance().TaskHasComplete(refShop->Param);
    }
    // A table cell may hold any number; a value without a name shows as that number.
    const std::string_view name = EnumName(refShop->UnLockType);
    engine::Log::Error(fmt::format("not define type:{}", name.empty() ? fmt::format("{}", static_cast<int>(refShop->UnLockType))
                                                                      : std::string(name)));
    return false;
}

// Does not check the condition itself: the caller must have done so, or the price is taken
// regardless.
void ShopItemInfo::UnLock() {
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    // Diamond and cash rows are both paid: their Param is the price.
    if (refShop->UnLockType == UnLockType::Diamond) wallet.SetDiamond(wallet.Diamond() - refShop->Param);
    if (refShop->UnLockType == UnLockType::Gold) wallet.SetGold(wallet.Gold() - refShop->Param);
    switch (refShop->ItemType) {
        case ItemType::TimeWarp: {
            // Value counts seconds of income: 3600 at 10 per second pays 36000.
            const double gain = WorldMgr::Instance().UnboostedSecondIncome() * refShop->Value;
            // The wallet is read again here, so a price charged above stays deducted.
            wallet.SetGold(wallet.Gold() + gain);
            MsgTipWindow::Show("Get " + ToolMgr::Instance().ACNum(gain, false, 3) + " money!");
            break;
        }
        case ItemType::Boost:
            BoostMgr::Instance().AddBoost(refShop->Value, true, true);
            MsgTipWindow::Show("Get " + refShop->Desc + " boost!");
            Send::Post(SendType::EnableProfitUI, true);
            break;
        default:
            // Goods that are kept once got (none in the shipped table).
            LocalSave::SetBool(UnlockKey(), true);
            Refresh();
            break;
    }
    // Time warps and boosts leave itemState as it was, so a Lock row posts Lock and can be bought
    // again.
    Send::Post(SendType::UnLockItemSuccess, itemState);
}

UnLockItemResult ShopItemInfo::TryUnLockItem() {
    if (itemState != ShopItemState::Lock) return UnLockItemResult::Unlocked;
    if (!CanUnLock()) return UnLockItemResult::Fail;
    Send::Post(SendType::TryUnLockItem, refShop->ItemId);
    // Success means the request was posted; the charge and the grant happen in the handler.
    return UnLockItemResult::Success;
}
