// Every message the game posts on the bus. Values are fixed (1..59, no 0):
// some are reserved names that nothing posts or handles.
#pragma once
#include <cstdint>
#include <string_view>

enum class SendType : int32_t {
    TimeUpdate = 1,
    LoadingProgress = 2,
    SignChane = 3,
    GradeChange = 4,
    ExpChange = 5,
    GoldChange = 6,
    ScoreChange = 7,
    RoleChange = 8,
    SignDayChange = 9,
    TryUnLockItem = 10,
    UnLockItemSuccess = 11,
    UseItemChange = 12,
    TaskComplete = 13,
    TaskValueChange = 14,
    StartBattle = 15,
    TotalReset = 16,
    ShowRate = 17,
    DiamondChange = 18,
    SaveGame = 19,
    HideFlyReward = 20,
    ShowFlyReward = 21,
    BoostTime = 22,
    ShowFlyCoin = 23,
    MissionValueAdd = 24,
    MissionValueChange = 25,
    MissionTip = 26,
    MissionComplete = 27,
    CEOUpgrade = 28,
    OfflineTimeGain = 29,
    CtrlDown = 30,
    CtrlDrag = 31,
    CtrlUp = 32,
    KillCameraMove = 33,
    AddLine = 34,
    AirportUnlock = 35,
    AirportUpgrade = 36,
    OpenBoost = 37,
    SpeedBoostOpen = 38,
    RefreshBoostUI = 39,
    AreaUnlock = 40,
    EnableUpgradeBtn = 41,
    SetUpgrade = 42,
    SetReset = 43,
    RefreshIncome = 44,
    OpenDoubleGain = 45,
    ExpBoostOpen = 46,
    RefreshBoostExpUI = 47,
    RefreshButton = 48,
    ChangeView = 49,
    NextGuide = 50,
    SetGuide = 51,
    ClearLine = 52,
    EnableAirportUI = 53,
    UnlockAll = 54,
    AirportPrestigeUpgrade = 55,
    LookAtNewLine = 56,
    RefreshNewButton = 57,
    EnableProfitUI = 58,
    RefreshIncomeUI = 59,
};

inline constexpr int32_t kSendTypeFirst = 1;
inline constexpr int32_t kSendTypeLast = 59;

// The value's name ("StartBattle"); the decimal text for values outside the list.
std::string_view SendTypeName(SendType t);
