// The timed income boosts: the player's stock of every boost row, one
// wall-clock timer per boost kind, and the total multiplier of the running
// ones (multiples add up). Also times when the next flying bonus shows.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/GameEnums.h"
#include "core/MsgArg.h"
#include "core/Singleton.h"
#include "progression/BoostInfo.h"
#include "progression/BoostTimer.h"

class BoostMgr : public Singleton<BoostMgr> {
public:
    // Seconds from start, or from the last pickup going away, to the next
    // flying bonus: five minutes, so that its double experience speeds a
    // player who takes every one by about a quarter, not by half.
    static constexpr float MAX_SHOW_FLY_TIME = 300.0f;

    // After the tables load: builds the stock and the timers (restoring saved
    // runs), sums the multiplier, listens for SaveGame and HideFlyReward.
    void Init();
    void Clear() {}

    // Per frame from the entry component: the timers, then the flying-bonus wait.
    void Update();

    // One boost of the row `index` into the backpack, spent at once with
    // `use`. `showTip` is accepted for the shop's call and changes nothing.
    void AddBoost(int index, bool use = true, bool showTip = true);
    // Running time for the timer of `type`; nothing when there is none.
    void AddTime(BoostType type, int64_t seconds);

    BoostInfo* GetInfo(int index) const;
    BoostTimer* GetTimer(BoostType type) const;

    // What flights are multiplied by: the sum of the running multiples, 1 when none runs.
    float GetTotalMul() const { return TotalMul > 0.0f ? TotalMul : 1.0f; }
    void SetTotalMul();

    bool IsShowFly() const { return m_isShowFly; }
    float CurShowFlyTime() const { return static_cast<float>(curShowFlyTime); }

    // Stamps every timer's last-seen time (on SaveGame).
    void QuitGame();

    std::vector<std::unique_ptr<BoostInfo>> infoList;    // one per boost row, table order
    std::vector<std::unique_ptr<BoostTimer>> timerList;  // one per BoostType, enumeration order
    float TotalMul = 1.0f;

private:
    void OnSaveGame(MsgArgs);
    void OnHideFlyReward(MsgArgs);

    bool m_isShowFly = false;
    // Frame times summed in double: in single precision, 1/60 s frames
    // reach five minutes two frames late (and drift further on longer waits).
    double curShowFlyTime = 0.0;
};
