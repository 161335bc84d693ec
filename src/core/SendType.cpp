/*
 * Maps each message value to its enumerator's spelling through a single switch, with a fallback
 * text for anything else; it keeps no state and allocates nothing.
 */
#include "core/SendType.h"

// The returned views point at string literals, so they stay valid for the whole run and callers
// may keep them without copying.
std::string_view SendTypeName(SendType t) {
    // There is no default case, which lets compilers that check enum switches report an enumerator
    // added without a name here. A new message needs its enumerator, its case and a raised
    // kSendTypeLast.
    switch (t) {
        case SendType::TimeUpdate: return "TimeUpdate";
        case SendType::LoadingProgress: return "LoadingProgress";
        // The text repeats the enumerator letter for letter, unusual spelling included, so a
        // search for one finds the other.
        case SendType::SignChane: return "SignChane";
        case SendType::GradeChange: return "GradeChange";
        case SendType::ExpChange: return "ExpChange";
        case SendType::GoldChange: return "GoldChange";
        case SendType::ScoreChange: return "ScoreChange";
        case SendType::RoleChange: return "RoleChange";
        case SendType::SignDayChange: return "SignDayChange";
        // Capitals differ between names: "UnLock" here and in the next case, "Unlock" in
        // AirportUnlock, AreaUnlock and UnlockAll. Matching on these texts has to respect case.
        case SendType::TryUnLockItem: return "TryUnLockItem";
        case SendType::UnLockItemSuccess: return "UnLockItemSuccess";
        case SendType::UseItemChange: return "UseItemChange";
        case SendType::TaskComplete: return "TaskComplete";
        case SendType::TaskValueChange: return "TaskValueChange";
        case SendType::StartBattle: return "StartBattle";
        case SendType::TotalReset: return "TotalReset";
        case SendType::ShowRate: return "ShowRate";
        case SendType::DiamondChange: return "DiamondChange";
        case SendType::SaveGame: return "SaveGame";
        case SendType::HideFlyReward: return "HideFlyReward";
        case SendType::ShowFlyReward: return "ShowFlyReward";
        case SendType::BoostTime: return "BoostTime";
        case SendType::ShowFlyCoin: return "ShowFlyCoin";
        case SendType::MissionValueAdd: return "MissionValueAdd";
        case SendType::MissionValueChange: return "MissionValueChange";
        case SendType::MissionTip: return "MissionTip";
        case SendType::MissionComplete: return "MissionComplete";
        case SendType::CEOUpgrade: return "CEOUpgrade";
        case SendType::OfflineTimeGain: return "OfflineTimeGain";
        case SendType::CtrlDown: return "CtrlDown";
        case SendType::CtrlDrag: return "CtrlDrag";
        case SendType::CtrlUp: return "CtrlUp";
        case SendType::KillCameraMove: return "KillCameraMove";
        case SendType::AddLine: return "AddLine";
        case SendType::AirportUnlock: return "AirportUnlock";
        case SendType::AirportUpgrade: return "AirportUpgrade";
        case SendType::OpenBoost: return "OpenBoost";
        case SendType::SpeedBoostOpen: return "SpeedBoostOpen";
        case SendType::RefreshBoostUI: return "RefreshBoostUI";
        case SendType::AreaUnlock: return "AreaUnlock";
        case SendType::EnableUpgradeBtn: return "EnableUpgradeBtn";
        case SendType::SetUpgrade: return "SetUpgrade";
        case SendType::SetReset: return "SetReset";
        // This text is also the start of "RefreshIncomeUI", so compare whole names, not prefixes.
        case SendType::RefreshIncome: return "RefreshIncome";
        case SendType::OpenDoubleGain: return "OpenDoubleGain";
        case SendType::ExpBoostOpen: return "ExpBoostOpen";
        case SendType::RefreshBoostExpUI: return "RefreshBoostExpUI";
        case SendType::RefreshButton: return "RefreshButton";
        case SendType::ChangeView: return "ChangeView";
        case SendType::NextGuide: return "NextGuide";
        case SendType::SetGuide: return "SetGuide";
        case SendType::ClearLine: return "ClearLine";
        case SendType::EnableAirportUI: return "EnableAirportUI";
        case SendType::UnlockAll: return "UnlockAll";
        case SendType::AirportPrestigeUpgrade: return "AirportPrestigeUpgrade";
        case SendType::LookAtNewLine: return "LookAtNewLine";
        case SendType::RefreshNewButton: return "RefreshNewButton";
        case SendType::EnableProfitUI: return "EnableProfitUI";
        // The cases follow the enum's order, so this last one is value 59, equal to kSendTypeLast.
        // Casting each number from kSendTypeFirst to kSendTypeLast therefore always finds a name.
        case SendType::RefreshIncomeUI: return "RefreshIncomeUI";
    }
    // Reached only by a number cast to SendType that matches no enumerator, such as 0 or 60. Both
    // give the same "?", so a caller that must tell them apart has to print the number itself.
    return "?";
}
