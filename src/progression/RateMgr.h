// The rating prompt: asks for the rate-us window when an airport reaches one
// of two fixed milestones (airport 1 at level 15, airport 3 unlocked at
// level 1), and hands a "yes" over to the platform's store-rating entry point.
#pragma once
#include <map>

#include "core/MsgArg.h"
#include "core/Singleton.h"

class RateMgr : public Singleton<RateMgr> {
public:
    static constexpr const char* RATE_WINDOW = "RateWindow";

    // Listens for ShowRate [airport index, level], posted on every airport unlock and upgrade.
    void Init();
    void Clear();

    // The platform's "ShowRate" (the store's rating flow); nothing comes back.
    void ShowRate();

    // Airport index -> the level at which to prompt. Nothing is saved, so a
    // milestone reached again prompts again.
    std::map<int, int> floorLvDic{{1, 15}, {3, 1}};

private:
    void OnShowRate(MsgArgs args);
};
