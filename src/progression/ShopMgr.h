// The shop: one ShopItemInfo per shop row, grouped by ItemType in table
// order, the purchase by id, and the automatic grant of rows that a
// completed task unlocks.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "core/GameEnums.h"
#include "core/MsgArg.h"
#include "core/Singleton.h"
#include "progression/ShopItemInfo.h"

class ShopMgr : public Singleton<ShopMgr> {
public:
    static constexpr const char* USE_ITEM_KEY = "UseItemID";

    // After the tables, the wallet, the boosts and the CEOs: builds the items
    // (each computes its state), then listens for TryUnLockItem and TaskComplete.
    void Init();
    void Clear();

    // The items of `itemType` in table order; empty when no row has that type.
    std::vector<ShopItemInfo*> GetTypeList(ItemType itemType) const;
    // The item of that shop row, or null when there is no such row or item.
    ShopItemInfo* GetItemInfo(int itemId) const;
    // Buys by id when the item exists and its condition holds (errors logged otherwise).
    void TryUnLockItem(int itemId);

    // Read from and written to the store on every access; setting it posts UseItemChange.
    int UseItemId() const;
    void SetUseItemId(int value);

    std::map<ItemType, std::vector<std::unique_ptr<ShopItemInfo>>> itemInfoDic;

private:
    void OnTryUnLockItem(MsgArgs args);
    void OnTaskComplete(MsgArgs args);
};
