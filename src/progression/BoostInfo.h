// The player's stock of one boost row: how many unspent boosts of that row
// the backpack holds, and spending them into the row's timer.
#pragma once
#include "refdata/RefBoost.h"

class BoostInfo {
public:
    static constexpr const char* BACKPACK_KEY = "BoostBackpack_";

    // Reads the saved stock of `ref`'s row ("BoostBackpack_" + Index, default 0).
    explicit BoostInfo(const RefBoost* ref);

    const RefBoost* refBoost = nullptr;
    int index = 0;

    int BoostBackpack() const { return m_boostBackpack; }
    // Saved at once.
    void SetBoostBackpack(int value);

    // Spends `count` boosts and gives their time to the row's timer; refused
    // (logged, nothing changes) when the backpack holds fewer.
    void Use(int count = 1);

private:
    int m_boostBackpack = 0;
};
