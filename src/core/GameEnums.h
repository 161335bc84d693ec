// Enumerations shared across the game's subsystems (they travel in messages,
// name save keys and are read from the tables), with their names.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/EnumName.h"

enum class GameState : int32_t { None = 0, Loading = 1, Main = 2, Battle = 3, GameOver = 4 };
enum class UnlockState : int32_t { Lock = 0, WaitToUnlock = 1, Unlock = 2 };
enum class CurrencyType : int32_t { Gold = 0, Diamond = 1 };
enum class BoostType : int32_t {
    Boost_x2 = 0, Boost_x4 = 1, Boost_x5 = 2, Boost_x10 = 3, Boost_x20 = 4,
    Boost_x50 = 5, Boost_x100 = 6, Boost_x500 = 7, Boost_x1000 = 8
};
enum class CEOSkillType : int32_t { AwayTime = 0, AwayProfit = 1, UnlockPrice = 2, Profits = 3, UpgradePrice = 4 };
enum class MissionType : int32_t {
    Null = 0, UnlockFactory = 1, ReachFloor = 2, ReachFloorAny = 3, PlayTime = 100, Earn = 200, Spend = 300
};
enum class MissionMethod : int32_t { Global = 0, Single = 1 };
enum class RewardType : int32_t { Coin = 0, Diamond = 1, Item = 2 };
enum class UnLockType : int32_t { None = 0, Gold = 1, Diamond = 2, Task = 3 };
enum class ItemType : int32_t { TimeWarp = 0, Boost = 1 };
enum class TaskType : int32_t { Nothing = 0, SignInDay = 1, GradeNum = 2, BestScore = 3, GameTimes = 4, ReliveTimes = 5 };
enum class ShopItemState : int32_t { InUse = 0, CanUse = 1, Lock = 2 };
// What a flying bonus offers: cash now, double experience or double money for five minutes.
enum class FlyRewardType : int32_t { Coin = 0, DoubleGain = 1, Boost = 2 };

std::string_view EnumName(GameState v);
std::string_view EnumName(UnlockState v);
std::string_view EnumName(CurrencyType v);
std::string_view EnumName(BoostType v);
std::string_view EnumName(CEOSkillType v);
std::string_view EnumName(MissionType v);
std::string_view EnumName(MissionMethod v);
std::string_view EnumName(RewardType v);
std::string_view EnumName(UnLockType v);
std::string_view EnumName(ItemType v);
std::string_view EnumName(TaskType v);
std::string_view EnumName(ShopItemState v);
std::string_view EnumName(FlyRewardType v);

// Parses a value by name. Tables match names without regard to letter case;
// save keys match exactly.
template <class E>
std::optional<E> ParseEnum(std::string_view name, bool ignoreCase);
