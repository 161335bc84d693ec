/*
 * Turns ShowRate messages into the rating window when the reported airport and level match a
 * milestone.
 */
#include "progression/RateMgr.h"

#include "core/Send.h"
#include "platform/services/RatingBridge.h"
#include "ui/WindowMgr.h"

namespace {
constexpr int kShowRateSlot = 1;
}

void RateMgr::Init() { Send::RegisterMsg(SendType::ShowRate, BroadcastCallBack::Of(this, &RateMgr::OnShowRate, kShowRateSlot)); }

void RateMgr::Clear() {
    Send::UnregisterMsg(SendType::ShowRate, BroadcastCallBack::Of(this, &RateMgr::OnShowRate, kShowRateSlot));
}

void RateMgr::ShowRate() { engine::RatingBridge::ShowRate(); }

void RateMgr::OnShowRate(MsgArgs args) {
    const int index = ArgAt(args, 0).As<int32_t>();
    const int level = ArgAt(args, 1).As<int32_t>();
    auto it = floorLvDic.find(index);
    // The level must match exactly: airport 1 prompts at 15 but not at 14 or 16, and airports
    // without an entry are ignored.
    if (it != floorLvDic.end() && it->second == level) WindowMgr::Instance().OpenWindow(RATE_WINDOW);
}
