// One airport of the world: its unlock state, level, prestige stage and "new"
// marker (each saved the moment it changes), and every price and payout that
// hangs on an airport. Built by its area; views subscribe to its callbacks.
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "world/ModelEvent.h"

class RefCity;

class AirportInfo {
public:
    static constexpr int BASE_GAIN = 10;
    static constexpr int BASE_LEVEL_GAIN = 7;
    static constexpr int LAST_STEP_Level = 15;
    static constexpr int STEP_MUL = 5;
    static constexpr int BASE_DATA_MUL = 2;
    static constexpr int GAIN_BALANCE_MUL = 2;
    static constexpr int EXP_BALANCE_MUL = 4;
    static constexpr int NEW_BALANCE_MUL = 3;
    // Each prestige stage doubles an airport's gain but multiplies its
    // upgrade prices by this, so the later stages are a long climb that keeps
    // the player buying while the next area's level is still far off.
    static constexpr double PRESTIGE_PRICE_MUL = 5.0;

    // Save-key names under "Airport_<area>_<airport>_<name>".
    static constexpr std::string_view UNLOCK_STATE = "UNLOCK_STATE";
    static constexpr std::string_view LEVEL = "LEVEL";
    static constexpr std::string_view FLOOR_PRESTIGE_LEVEL = "FLOOR_PRESTIGE_LEVEL";
    static constexpr std::string_view IS_NEW = "IS_NEW";

    // Loads the saved values; airport 1 starts owned and airport 2 for sale.
    AirportInfo(int _areaIndex, int _airportIndex, int _grindRate);
    AirportInfo(const AirportInfo&) = delete;
    AirportInfo& operator=(const AirportInfo&) = delete;

    UnlockState State() const { return m_state; }
    void SetState(UnlockState value);
    int Level() const { return m_level; }
    // Also moves the step level and refreshes.
    void SetLevel(int value);
    int PrestigeLv() const { return m_prestigeLv; }
    void SetPrestigeLv(int value);
    bool IsNew() const { return m_isNew; }
    void SetIsNew(bool value);
    int CurStepLevel() const { return m_curStepLevel; }

    double GetUnlockCost() const;
    double GetUpgradeCost() const;
    // 2 to the power of `_lv`, or of the current stage when `_lv` is 0.
    double GetPrestigeProfit(int _lv = 0) const;
    // Cash of one plane arriving here, boosts and CEO bonuses included.
    double GetGain() const;
    // The same without the timed boosts (the shop's boosts and the world's
    // double money): CEO bonuses and prestige only.
    double GetUnboostedGain() const;
    // Experience of that arrival (prestige does not change it).
    float GetExp() const;
    double GetIncomePlus() const;
    double GetExpPlus() const;
    float GetStepProgress() const;
    int GetShowStep() const;
    bool IsMax() const { return m_level >= maxLevel; }
    bool IsPrestigeMax() const { return m_prestigeLv >= grindRate; }

    void Refresh();
    // Charges the price unless free (the caller has checked the cash).
    void Unlock(bool isFree = false);
    // One level, when the cash covers it and the top level is not reached.
    void Upgrade();
    // Next stage, back to level 1.
    void PrestigeUpgrade();
    void UnlockAll();
    // Credits one arrival: cash always, experience unless at the cap.
    void ShowGain(double gain, float exp);

    // "Airport_<area>_<airport>_<name>".
    std::string SaveKey(std::string_view name) const;

    int maxLevel = 25;
    int areaIndex = 0;
    int airportIndex = 0;
    // The area's row of the city table; null when the table has none (the
    // airport then earns no experience).
    const RefCity* refCity = nullptr;
    int baseCost = 10;
    int baseCostMul = 2;
    double CurPrestigeProfit = 1.0;
    // 1-based place inside the area; also the highest prestige stage.
    int grindRate = 0;

    ModelEvent<double> showGainAction;
    ModelEvent<> refreshAction;
    ModelEvent<> upgradeFXAction;
    ModelEvent<> unlockAction;

private:
    // The gain with the given double-money factor and boost multiplier.
    double Gain(double coin, float mul) const;

    UnlockState m_state = UnlockState::Lock;
    int m_level = 1;
    int m_prestigeLv = 0;
    bool m_isNew = true;
    int m_curStepLevel = 2;
};
