/*
 * Ties the boost stock to the timers and to the income multiplier. AddBoost puts a boost into its
 * BoostInfo, whose Use calls back into AddTime; the timer found there extends its run and calls
 * SetTotalMul, as it also does when a run ends. Update drives the timers and a separate wait that
 * ends by sending ShowFlyReward and starts again after HideFlyReward.
 */
#include "progression/BoostMgr.h"

#include <fmt/format.h>

#include "core/Send.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "refdata/RefBoost.h"

namespace {
constexpr BoostType kAllTypes[] = {BoostType::Boost_x2,   BoostType::Boost_x4,  BoostType::Boost_x5,
                                   BoostType::Boost_x10,  BoostType::Boost_x20, BoostType::Boost_x50,
                                   BoostType::Boost_x100, BoostType::Boost_x500, BoostType::Boost_x1000};
}

void BoostMgr::Init() {
    infoList.clear();
    timerList.clear();
    for (const auto& [key, ref] : RefBoost::cacheMap) infoList.push_back(std::make_unique<BoostInfo>(ref.get()));
    for (BoostType t : kAllTypes) timerList.push_back(std::make_unique<BoostTimer>(t));
    // A restored timer sets inUse in its constructor without asking for a sum, so the sum waits
    // until the whole list is built.
    SetTotalMul();
    Send::RegisterMsg(SendType::SaveGame, BroadcastCallBack::Of(this, &BoostMgr::OnSaveGame, 1));
    Send::RegisterMsg(SendType::HideFlyReward, BroadcastCallBack::Of(this, &BoostMgr::OnHideFlyReward, 2));
}

void BoostMgr::Update() {
    for (auto& timer : timerList) timer->Update();
    // The wait for the next flying bonus stands still while one is out.
    if (m_isShowFly) return;
    curShowFlyTime += engine::Time::deltaTime;
    if (curShowFlyTime >= MAX_SHOW_FLY_TIME) {
        // Zeroed as the bonus goes out, so the full wait runs again after HideFlyReward.
        curShowFlyTime = 0.0;
        m_isShowFly = true;
        Send::SendMsg(SendType::ShowFlyReward);
    }
}

void BoostMgr::AddBoost(int index, bool use, bool /*showTip*/) {
    BoostInfo* info = GetInfo(index);
    if (!info) {
        engine::Log::Error(fmt::format("{}", infoList.size()));
        return;
    }
    // Stocked before Use runs, or Use would refuse the boost on an empty backpack.
    info->SetBoostBackpack(info->BoostBackpack() + 1);
    if (use) info->Use(1);
}

void BoostMgr::AddTime(BoostType type, int64_t seconds) {
    if (BoostTimer* timer = GetTimer(type)) timer->AddTime(seconds);
}

BoostInfo* BoostMgr::GetInfo(int index) const {
    for (const auto& info : infoList)
        if (info->index == index) return info.get();
    return nullptr;
}

BoostTimer* BoostMgr::GetTimer(BoostType type) const {
    for (const auto& timer : timerList)
        if (timer->type == type) return timer.get();
    return nullptr;
}

void BoostMgr::SetTotalMul() {
    float sum = 0.0f;
    for (const auto& timer : timerList)
        if (timer->inUse) sum += timer->multiple;
    const float before = TotalMul;
    // Running multiples of 2 and 5 give 7, not 10; with no timer running the sum is 0 and the
    // factor becomes 1.
    TotalMul = sum == 0.0f ? 1.0f : sum;
    // Every flight pays the multiplier: the world's income follows it.
    if (TotalMul != before) Send::SendMsg(SendType::RefreshIncome);
}

void BoostMgr::QuitGame() {
    for (auto& timer : timerList) timer->QuitGame();
}

void BoostMgr::OnSaveGame(MsgArgs) { QuitGame(); }

void BoostMgr::OnHideFlyReward(MsgArgs) { m_isShowFly = false; }
