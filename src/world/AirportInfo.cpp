/*
 * Holds one airport's saved progress and derives its prices, cash and experience from it. The
 * constructor restores level, prestige and state from LocalSave, and later changes go through
 * setters that write them back under the airport's own keys. Refresh caches the prestige
 * multiplier that Gain reads and notifies listeners, so it has to follow a change of prestige.
 * Unlock, Upgrade and PrestigeUpgrade change the saved values before they send their messages, so
 * receivers find the new state.
 */
#include "world/AirportInfo.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "ads/SDKBundle.h"
#include "core/LocalSave.h"
#include "core/SavedRange.h"
#include "core/Send.h"
#include "core/SoundMgr.h"
#include "platform/log/Log.h"
#include "progression/BoostMgr.h"
#include "progression/CEOMgr.h"
#include "progression/GuideMgr.h"
#include "refdata/RefCity.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"
#include "world/WorldMgr.h"
#include "world/UnlockStateSave.h"

namespace {

// (1 + addition) of a CEO skill type, summed in float as the prices expect.
float SkillFactor(CEOSkillType type) { return 1.0f + CEOMgr::Instance().GetTypeAddition(type); }

// A total of zero or less counts as 1, so it cannot wipe out the income.
float IncomeMul() {
    const float m = BoostMgr::Instance().GetTotalMul();
    return m > 0.0f ? m : 1.0f;
}

}  // namespace

AirportInfo::AirportInfo(int _areaIndex, int _airportIndex, int _grindRate)
    : areaIndex(_areaIndex), airportIndex(_airportIndex), grindRate(_grindRate) {
    refCity = RefCity::GetRef(_areaIndex);

    // Levels 1 to the top level; stages 0 to the airport's place in its area.
    m_level = SavedRange::Int(SaveKey(LEVEL), 1, 1, maxLevel);
    // The max keeps the upper bound from falling below the lower bound of 0.
    m_prestigeLv = SavedRange::Int(SaveKey(FLOOR_PRESTIGE_LEVEL), 0, 0, std::max(0, grindRate));
    m_isNew = LocalSave::GetBool(SaveKey(IS_NEW), true);
    m_state = ReadUnlockState(SaveKey(UNLOCK_STATE));

    if (airportIndex == 1) {
        // The world's first airport is the player's from the very start.
        if (m_state == UnlockState::Lock) {
            SetState(UnlockState::Unlock);
            SDKBundle::TrackCustomEvent("AirportUnlock", {areaIndex, airportIndex});
        }
        if (m_isNew) SetIsNew(false);
    }
    // Raised from Lock alone, so a further state restored from the save is kept.
    if (airportIndex == 2 && m_state == UnlockState::Lock) SetState(UnlockState::WaitToUnlock);

    // Set directly instead of through SetLevel, which would write back the level just read.
    // Refresh then fills CurPrestigeProfit for the first time.
    m_curStepLevel = m_level % STEP_MUL + 1;
    Refresh();
}

std::string AirportInfo::SaveKey(std::string_view name) const {
    return fmt::format("Airport_{0}_{1}_{2}", areaIndex, airportIndex, name);
}

void AirportInfo::SetState(UnlockState value) {
    m_state = value;
    // Stored as the enumerator's name, under the key the constructor reads.
    LocalSave::SetString(SaveKey(UNLOCK_STATE), EnumName(value));
}

void AirportInfo::SetLevel(int value) {
    m_level = value;
    // The place within the current step, from 1 to STEP_MUL. It is updated before Refresh, so
    // listeners see it match the level.
    m_curStepLevel = value % STEP_MUL + 1;
    Refresh();
    LocalSave::SetInt(SaveKey(LEVEL), value);
}

void AirportInfo::SetPrestigeLv(int value) {
    m_prestigeLv = value;
    LocalSave::SetInt(SaveKey(FLOOR_PRESTIGE_LEVEL), value);
}

void AirportInfo::SetIsNew(bool value) {
    m_isNew = value;
    LocalSave::SetBool(SaveKey(IS_NEW), value);
}

double AirportInfo::GetUnlockCost() const {
    double cost = std::pow(static_cast<double>(baseCost), airportIndex + 2) * baseCostMul * (grindRate + 1) *
                  static_cast<double>(SkillFactor(CEOSkillType::UnlockPrice));
    // Halving makes the early airports cheaper: the (grindRate + 1) factor of 4 at rate 3 counts
    // as 2, while rate 4 pays the full 5.
    if (grindRate <= 3) cost /= 2.0;
    return cost / 20.0;
}

double AirportInfo::GetUpgradeCost() const {
    // Grows in proportion to the level. In area 1 with grindRate 2 and level 5 the plain factors
    // give 4 * 2 * 5 * 3 = 120, halved to 60, before the base cost power, the skill and the
    // prestige factor.
    double cost = std::pow(static_cast<double>(baseCost), airportIndex) * 4 * grindRate * m_level * 3 *
                  static_cast<double>(SkillFactor(CEOSkillType::UpgradePrice));
    if (areaIndex == 1 && grindRate <= 3) cost /= 2.0;
    return cost * std::pow(PRESTIGE_PRICE_MUL, m_prestigeLv);
}

double AirportInfo::GetPrestigeProfit(int _lv) const {
    // 0 stands for the current prestige level. Each level doubles the profit: level 3 gives 8, and
    // an airport without prestige gives 1.
    if (_lv == 0) _lv = m_prestigeLv;
    return std::pow(2.0, _lv);
}

double AirportInfo::GetGain() const {
    return Gain(WorldMgr::Instance().BoostCoin() ? 2.0 : 1.0, IncomeMul());
}

// Leaves out the coin doubling and the boost multiplier but keeps prestige and the Profits skill.
double AirportInfo::GetUnboostedGain() const { return Gain(1.0, 1.0f); }

double AirportInfo::Gain(double coin, float mul) const {
    // Level 1 earns BASE_GAIN alone, and each further level adds BASE_LEVEL_GAIN.
    const float levelGain = static_cast<float>(BASE_GAIN) + static_cast<float>(BASE_LEVEL_GAIN * (m_level - 1));
    const double base = std::pow(static_cast<double>(baseCost), airportIndex - 1) * static_cast<double>(levelGain) *
                        static_cast<double>(SkillFactor(CEOSkillType::Profits)) * 2.0 * coin;
    return CurPrestigeProfit * base * static_cast<double>(mul) * 4.0;
}

float AirportInfo::GetExp() const {
    const float e = refCity ? static_cast<float>(refCity->EXP) : 0.0f;
    const float boost = WorldMgr::Instance().BoostExp() ? 2.0f : 1.0f;
    // Each level above the first adds 5 percent, so level 21 earns twice as much as level 1.
    // Without a city record the experience is 0.
    const float levelMul = static_cast<float>(m_level - 1) * 0.05f + 1.0f;
    return 2.0f * IncomeMul() * (levelMul * e * boost * SkillFactor(CEOSkillType::Profits));
}

double AirportInfo::GetIncomePlus() const {
    return CurPrestigeProfit * (BASE_GAIN + BASE_LEVEL_GAIN * (m_level - 1)) / 10.0;
}

// Prestige scales just the part earned by levels: level 21 at prestige 2 gives 4 * 1.0 + 1 = 5,
// and level 1 gives 1 at any prestige.
double AirportInfo::GetExpPlus() const { return CurPrestigeProfit * ((m_level - 1) * 0.05) + 1.0; }

float AirportInfo::GetStepProgress() const {
    // Past the last regular step the progress counts in tens: five levels beyond it give 0.5.
    if (m_level > LAST_STEP_Level) return static_cast<float>(m_level - LAST_STEP_Level) / 10.0f;
    return static_cast<float>(m_curStepLevel - 1) / static_cast<float>(STEP_MUL);
}

int AirportInfo::GetShowStep() const {
    if (m_level <= LAST_STEP_Level) return m_level / STEP_MUL + 1;
    // Integer division keeps the number for ten levels: 1 to 9 levels past the last step show 4,
    // and 13 past show 5.
    return (m_level - LAST_STEP_Level) / 10 + 4;
}

void AirportInfo::Refresh() {
    CurPrestigeProfit = GetPrestigeProfit();
    refreshAction.Invoke();
}

void AirportInfo::Unlock(bool isFree) {
    if (!isFree) {
        CurrencyMgr& wallet = CurrencyMgr::Instance();
        wallet.SetGold(wallet.Gold() - GetUnlockCost());
    }
    SetState(UnlockState::Unlock);
    Refresh();
    SoundMgr::Play(SoundMgr::SOUND_UNLOCK);
    VormelGames::AdManager* ads = VormelGames::AdManager::Instance();
    // No advert interrupts guide step 0, which this unlock itself completes below.
    if (ads && ads->IsInterstitialADReady() && GuideMgr::Instance().GuideIndex() != 0) ads->ShowInterstitialAD();
    SDKBundle::TrackCustomEvent("AirportUnlock", {areaIndex, airportIndex});
    Send::Post(SendType::ShowRate, airportIndex, m_level);
    Send::Post(SendType::AirportUnlock, areaIndex, grindRate - 1);
    Send::Post(SendType::MissionValueAdd, MissionType::ReachFloor, static_cast<double>(airportIndex), areaIndex);
    Send::SendMsg(SendType::RefreshButton);
    Send::SendMsg(SendType::RefreshNewButton);
    if (GuideMgr::Instance().GuideIndex() == 0) Send::SendMsg(SendType::NextGuide);
    unlockAction.Invoke();
}

void AirportInfo::Upgrade() {
    // Levels stop at the top one, whoever asks: the way on is the prestige reset.
    if (IsMax()) return;
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    // Taken before SetLevel, because the price depends on the current level. Gold equal to the
    // cost is enough.
    const double cost = GetUpgradeCost();
    if (wallet.Gold() < cost) return;
    wallet.SetGold(wallet.Gold() - cost);
    SetLevel(m_level + 1);
    Refresh();
    SoundMgr::Play(SoundMgr::SOUND_UPGRADE);
    upgradeFXAction.Invoke();
    Send::SendMsg(SendType::AirportUpgrade);
    Send::Post(SendType::ShowRate, airportIndex, m_level);
}

void AirportInfo::PrestigeUpgrade() {
    // Goes before SetLevel, whose Refresh then picks up the new prestige multiplier.
    SetPrestigeLv(m_prestigeLv + 1);
    SetLevel(1);
    Refresh();
    SoundMgr::Play(SoundMgr::SOUND_LEVEL_UP);
    Send::SendMsg(SendType::AirportPrestigeUpgrade);
}

void AirportInfo::UnlockAll() {
    // Free of charge, but it still sends the usual unlock messages; the level then jumps to the
    // top without going through Upgrade's price check.
    Unlock(true);
    SetLevel(maxLevel);
    Refresh();
    upgradeFXAction.Invoke();
    Send::SendMsg(SendType::AirportUpgrade);
}

void AirportInfo::ShowGain(double gain, float exp) {
    showGainAction.Invoke(gain);
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    wallet.SetGold(wallet.Gold() + gain);
    GradeMgr& grade = GradeMgr::Instance();
    // At the top grade the experience is dropped, while the cash is still paid.
    if (!grade.CheckExpMax()) grade.SetCurExp(grade.CurExp() + exp);
}
