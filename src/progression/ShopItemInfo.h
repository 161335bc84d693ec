// One shop row as the player sees it: whether it can be had now (its cash or
// diamond price held, a task done) and the grant itself (a time warp's payout, a
// boost spent at once). Time warps and boosts are never used up.
#pragma once
#include <string>

#include "core/GameEnums.h"
#include "refdata/RefShop.h"

enum class UnLockItemResult : int32_t { Unlocked = 0, Fail = 1, Success = 2 };

class ShopItemInfo {
public:
    static constexpr const char* UNLOCK_KEY = "UnLockItemId";

    // Computes the state of `ref`'s row.
    explicit ShopItemInfo(const RefShop* ref);

    const RefShop* refShop = nullptr;
    ShopItemState itemState = ShopItemState::Lock;

    // CanUse once the row's unlock key holds true, else Lock; InUse while it is the selected item.
    void Refresh();
    // What the row's UnLockType asks for holds now (a Gold or Diamond row: its price is held).
    bool CanUnLock() const;
    // Grants the row: charges a Diamond or Gold row its price, then pays by ItemType and posts UnLockItemSuccess.
    void UnLock();
    // Unlocked when already got, Fail when the condition does not hold; otherwise asks
    // the shop to buy it (TryUnLockItem) and gives Success.
    UnLockItemResult TryUnLockItem();

    std::string UnlockKey() const;
};
