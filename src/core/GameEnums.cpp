/*
 * Converts the game's enumerations to text and, for all but FlyRewardType, back again. Each
 * ParseEnum runs through its own kAll list and compares the given text with what EnumName returns,
 * so a name is spelled in one place only. A new value therefore needs both a case in the switch
 * and an entry in kAll. Without the entry it can be written but not read back; without the case
 * its name is empty, and an empty text would then match it.
 */
#include "core/GameEnums.h"

#include <cctype>
#include <string>

namespace {
// Compares whole names, never prefixes. The length test keeps "Boost_x10" (9 characters) from
// matching "Boost_x100" (10).
bool SameName(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i], y = b[i];
        // tolower is undefined for negative values, which a plain char can hold, hence the casts
        // to unsigned char.
        if (ignoreCase ? std::tolower(static_cast<unsigned char>(x)) != std::tolower(static_cast<unsigned char>(y)) : x != y)
            return false;
    }
    return true;
}
}  // namespace

// The returned view points at a string literal, so callers may keep it. As such texts serve as
// save keys, changing one cuts the link to data stored under the old spelling.
std::string_view EnumName(GameState v) {
    switch (v) {
        case GameState::None: return "None";
        case GameState::Loading: return "Loading";
        case GameState::Main: return "Main";
        case GameState::Battle: return "Battle";
        case GameState::GameOver: return "GameOver";
    }
    // Reached only by a number cast to the type that matches no case; the result is an empty view.
    return {};
}

// "battle" gives Battle when case is ignored and nothing when it is not.
template <>
std::optional<GameState> ParseEnum<GameState>(std::string_view name, bool ignoreCase) {
    static constexpr GameState kAll[] = {GameState::None, GameState::Loading, GameState::Main, GameState::Battle, GameState::GameOver};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    // No match is reported as an empty optional, not as None, so the caller decides on the
    // fallback.
    return std::nullopt;
}

std::string_view EnumName(UnlockState v) {
    switch (v) {
        case UnlockState::Lock: return "Lock";
        case UnlockState::WaitToUnlock: return "WaitToUnlock";
        case UnlockState::Unlock: return "Unlock";
    }
    return {};
}

// "Unlock" cannot be taken for Lock or WaitToUnlock, though the words contain one another, because
// lengths must agree first.
template <>
std::optional<UnlockState> ParseEnum<UnlockState>(std::string_view name, bool ignoreCase) {
    static constexpr UnlockState kAll[] = {UnlockState::Lock, UnlockState::WaitToUnlock, UnlockState::Unlock};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}

std::string_view EnumName(CurrencyType v) {
    switch (v) {
        case CurrencyType::Gold: return "Gold";
        case CurrencyType::Diamond: return "Diamond";
    }
    return {};
}

// The type asked for decides the meaning: "Gold" is also a name in UnLockType, and "Diamond" one
// in both UnLockType and RewardType.
template <>
std::optional<CurrencyType> ParseEnum<CurrencyType>(std::string_view name, bool ignoreCase) {
    static constexpr CurrencyType kAll[] = {CurrencyType::Gold, CurrencyType::Diamond};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}

// The multiplier appears here only as part of the name; nothing in these functions turns it into a
// number.
std::string_view EnumName(BoostType v) {
    switch (v) {
        case BoostType::Boost_x2: return "Boost_x2";
        case BoostType::Boost_x4: return "Boost_x4";
        case BoostType::Boost_x5: return "Boost_x5";
        case BoostType::Boost_x10: return "Boost_x10";
        case BoostType::Boost_x20: return "Boost_x20";
        case BoostType::Boost_x50: return "Boost_x50";
        case BoostType::Boost_x100: return "Boost_x100";
        case BoostType::Boost_x500: return "Boost_x500";
        case BoostType::Boost_x1000: return "Boost_x1000";
    }
    return {};
}

// For "Boost_x10" the first three entries fail on length (8 against 9) and the fourth matches.
// "x10" alone finds nothing.
template <>
std::optional<BoostType> ParseEnum<BoostType>(std::string_view name, bool ignoreCase) {
    static constexpr BoostType kAll[] = {BoostType::Boost_x2, BoostType::Boost_x4, BoostType::Boost_x5, BoostType::Boost_x10, BoostType::Boost_x20, BoostType::Boost_x50, BoostType::Boost_x100, BoostType::Boost_x500, BoostType::Boost_x1000};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}

std::string_view EnumName(CEOSkillType v) {
    switch (v) {
        case CEOSkillType::AwayTime: return "AwayTime";
        case CEOSkillType::AwayProfit: return "AwayProfit";
        case CEOSkillType::UnlockPrice: return "UnlockPrice";
        case CEOSkillType::Profits: return "Profits";
        case CEOSkillType::UpgradePrice: return "UpgradePrice";
    }
    return {};
}

// The full spelling is needed: "Profit" has 6 letters against the 7 of Profits, so it finds
// nothing.
template <>
std::optional<CEOSkillType> ParseEnum<CEOSkillType>(std::string_view name, bool ignoreCase) {
    static constexpr CEOSkillType kAll[] = {CEOSkillType::AwayTime, CEOSkillType::AwayProfit, CEOSkillType::UnlockPrice, CEOSkillType::Profits, CEOSkillType::UpgradePrice};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}

// Null is an ordinary value with a text of its own, unlike the empty view returned for an unknown
// number.
std::string_view EnumName(MissionType v) {
    switch (v) {
        case MissionType::Null: return "Null";
        case MissionType::UnlockFactory: return "UnlockFactory";
        case MissionType::ReachFloor: return "ReachFloor";
        case MissionType::ReachFloorAny: return "ReachFloorAny";
        case MissionType::PlayTime: return "PlayTime";
        case MissionType::Earn: return "Earn";
        case MissionType::Spend: return "Spend";
    }
    return {};
}

// Parsing "Null" succeeds and yields MissionType::Null, so a filled optional does not by itself
// mean a real mission. ReachFloor and ReachFloorAny may stand in any order, as their lengths
// differ.
template <>
std::optional<MissionType> ParseEnum<MissionType>(std::string_view name, bool ignoreCase) {
    static constexpr MissionType kAll[] = {MissionType::Null, MissionType::UnlockFactory, MissionType::ReachFloor, MissionType::ReachFloorAny, MissionType::PlayTime, MissionType::Earn, MissionType::Spend};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}

std::string_view EnumName(MissionMethod v) {
    switch (v) {
        case MissionMethod::Global: return "Global";
        case MissionMethod::Single: return "Single";
    }
    return {};
}

// Both values carry a name, so an empty text yields no method rather than a default.
template <>
std::optional<MissionMethod> ParseEnum<MissionMethod>(std::string_view name, bool ignoreCase) {
    static constexpr MissionMethod kAll[] = {MissionMethod::Global, MissionMethod::Single};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}

std::string_view EnumName(RewardType v) {
    switch (v) {
        case RewardType::Coin: return "Coin";
        case RewardType::Diamond: return "Diamond";
        case RewardType::Item: return "Item";
    }
    return {};
}

// The coin reward is spelled "Coin" here, so "Gold", valid for CurrencyType, is not found.
template <>
std::optional<RewardType> ParseEnum<RewardType>(std::string_view name, bool ignoreCase) {
    static constexpr RewardType kAll[] = {RewardType::Coin, RewardType::Diamond, RewardType::Item};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}

std::string_view EnumName(UnLockType v) {
    switch (v) {
        case UnLockType::None: return "None";
        case UnLockType::Gold: return "Gold";
        case UnLockType::Diamond: return "Diamond";
        case UnLockType::Task: return "Task";
    }
    return {};
}

// "None" parses to a value; only an unknown text gives an empty optional.
template <>
std::optional<UnLockType> ParseEnum<UnLockType>(std::string_view name, bool ignoreCase) {
    static constexpr UnLockType kAll[] = {UnLockType::None, UnLockType::Gold, UnLockType::Diamond, UnLockType::Task};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}

std::string_view EnumName(ItemType v) {
    switch (v) {
        case ItemType::TimeWarp: return "TimeWarp";
        case ItemType::Boost: return "Boost";
    }
    return {};
}

// "Boost" is valid here, whereas BoostType knows only names with a multiplier, such as "Boost_x2".
template <>
std::optional<ItemType> ParseEnum<ItemType>(std::string_view name, bool ignoreCase) {
    static constexpr ItemType kAll[] = {ItemType::TimeWarp, ItemType::Boost};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}

std::string_view EnumName(TaskType v) {
    switch (v) {
        case TaskType::Nothing: return "Nothing";
        case TaskType::SignInDay: return "SignInDay";
        case TaskType::GradeNum: return "GradeNum";
        case TaskType::BestScore: return "BestScore";
        case TaskType::GameTimes: return "GameTimes";
        case TaskType::ReliveTimes: return "ReliveTimes";
    }
    return {};
}

// With case ignored, "gametimes" gets past the length test at SignInDay and BestScore, also 9
// letters, but differs from both at the first letter and then matches GameTimes.
template <>
std::optional<TaskType> ParseEnum<TaskType>(std::string_view name, bool ignoreCase) {
    static constexpr TaskType kAll[] = {TaskType::Nothing, TaskType::SignInDay, TaskType::GradeNum, TaskType::BestScore, TaskType::GameTimes, TaskType::ReliveTimes};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}

// Coin and Boost are spelled as in RewardType and ItemType, so the text alone does not tell which
// enumeration it came from.
std::string_view EnumName(FlyRewardType v) {
    switch (v) {
        case FlyRewardType::Coin: return "Coin";
        case FlyRewardType::DoubleGain: return "DoubleGain";
        case FlyRewardType::Boost: return "Boost";
    }
    return {};
}

std::string_view EnumName(ShopItemState v) {
    switch (v) {
        case ShopItemState::InUse: return "InUse";
        case ShopItemState::CanUse: return "CanUse";
        case ShopItemState::Lock: return "Lock";
    }
    return {};
}

// "Lock" is also a name in UnlockState, so the template argument must name the type that was
// written.
template <>
std::optional<ShopItemState> ParseEnum<ShopItemState>(std::string_view name, bool ignoreCase) {
    static constexpr ShopItemState kAll[] = {ShopItemState::InUse, ShopItemState::CanUse, ShopItemState::Lock};
    for (auto v : kAll)
        if (SameName(EnumName(v), name, ignoreCase)) return v;
    return std::nullopt;
}
