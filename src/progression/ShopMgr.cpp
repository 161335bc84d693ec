/*
 * Owns the shop items and routes purchases and task completions to them. A TryUnLockItem message
 * leads through the id lookup and the condition check to UnLock, while a completed task grants its
 * rows directly. Init builds the items before it registers the handlers, so a message finds them
 * in place.
 */
#include "progression/ShopMgr.h"

#include <string>

#include "core/LocalSave.h"
#include "core/Send.h"
#include "platform/log/Log.h"
#include "refdata/RefShop.h"

namespace {
// Registering and unregistering must use the same number for a handler, so both take it from here.
constexpr int kTryUnLockSlot = 1;
constexpr int kTaskCompleteSlot = 2;
}  // namespace

void ShopMgr::Init() {
    // Destroys the old items, so pointers handed out by GetTypeList or GetItemInfo must not be
    // kept across a new Init.
    itemInfoDic.clear();
    for (const auto& [id, ref] : RefShop::cacheMap)
        itemInfoDic[ref->ItemType].push_back(std::make_unique<ShopItemInfo>(ref.get()));
    Send::RegisterMsg(SendType::TryUnLockItem, BroadcastCallBack::Of(this, &ShopMgr::OnTryUnLockItem, kTryUnLockSlot));
    Send::RegisterMsg(SendType::TaskComplete, BroadcastCallBack::Of(this, &ShopMgr::OnTaskComplete, kTaskCompleteSlot));
}

// Stops the messages only; the items stay until Init rebuilds them.
void ShopMgr::Clear() {
    Send::UnregisterMsg(SendType::TryUnLockItem, BroadcastCallBack::Of(this, &ShopMgr::OnTryUnLockItem, kTryUnLockSlot));
    Send::UnregisterMsg(SendType::TaskComplete, BroadcastCallBack::Of(this, &ShopMgr::OnTaskComplete, kTaskCompleteSlot));
}

std::vector<ShopItemInfo*> ShopMgr::GetTypeList(ItemType itemType) const {
    std::vector<ShopItemInfo*> out;
    if (auto it = itemInfoDic.find(itemType); it != itemInfoDic.end())
        for (const auto& info : it->second) out.push_back(info.get());
    return out;
}

ShopItemInfo* ShopMgr::GetItemInfo(int itemId) const {
    // The table row gives the ItemType, so just that one group has to be searched.
    const RefShop* ref = RefShop::GetRef(itemId);
    if (!ref) return nullptr;
    auto it = itemInfoDic.find(ref->ItemType);
    if (it == itemInfoDic.end()) return nullptr;
    for (const auto& info : it->second)
        if (info->refShop->ItemId == itemId) return info.get();
    return nullptr;
}

void ShopMgr::TryUnLockItem(int itemId) {
    ShopItemInfo* info = GetItemInfo(itemId);
    if (!info) {
        engine::Log::Error("iteminfo is null:" + std::to_string(itemId));
        return;
    }
    // Checked here as well because the wallet may have changed since the request, and callers can
    // come here directly.
    if (!info->CanUnLock()) {
        engine::Log::Error("Condition is Fail:" + std::to_string(itemId));
        return;
    }
    info->UnLock();
}

int ShopMgr::UseItemId() const { return LocalSave::GetInt(USE_ITEM_KEY, 0); }

void ShopMgr::SetUseItemId(int value) {
    // Saved before the message goes out, so a handler that calls UseItemId reads the new id.
    LocalSave::SetInt(USE_ITEM_KEY, value);
    Send::Post(SendType::UseItemChange, value);
}

void ShopMgr::OnTryUnLockItem(MsgArgs args) { TryUnLockItem(ArgAt(args, 0).As<int32_t>()); }

void ShopMgr::OnTaskComplete(MsgArgs args) {
    const int taskId = ArgAt(args, 0).As<int32_t>();
    // Collected first: a grant posts messages whose handlers may touch the shop.
    std::vector<ShopItemInfo*> granted;
    for (const auto& [type, list] : itemInfoDic)
        for (const auto& info : list)
            if (info->refShop->UnLockType == UnLockType::Task && info->refShop->Param == taskId)
                granted.push_back(info.get());
    // UnLock is called without CanUnLock, since the message itself says the task is done; Task
    // rows are not charged.
    for (ShopItemInfo* info : granted) info->UnLock();
}
