/*
 * Hires CEOs and keeps one summed bonus per skill type. Both hiring paths settle the price here
 * and then call Upgrade(true) on the chosen CEO, so the level change and the CEOUpgrade message
 * come from CEOInfo; OnCEOUpgrade answers with a fresh sum and RefreshIncome. Init has to fill
 * infoList before RefreshAddition, which walks it.
 */
#include "progression/CEOMgr.h"

#include "core/LocalSave.h"
#include "core/SavedRange.h"
#include "core/Send.h"
#include "platform/core/Random.h"
#include "refdata/RefCEO.h"
#include "world/CurrencyMgr.h"

void CEOMgr::Init() {
    // Every paid hire takes a CEO not yet hired: never more hires than CEOs.
    m_hireCount = SavedRange::Int(HIRE_COUNT_KEY, 0, 0, static_cast<int>(RefCEO::cacheMap.size()));
    infoList.clear();
    for (const auto& [key, ref] : RefCEO::cacheMap) infoList.push_back(std::make_unique<CEOInfo>(ref.get()));
    RefreshAddition();
    Send::RegisterMsg(SendType::CEOUpgrade, BroadcastCallBack::Of(this, &CEOMgr::OnCEOUpgrade, 1));
}

void CEOMgr::Clear() { Send::UnregisterMsg(SendType::CEOUpgrade, BroadcastCallBack::Of(this, &CEOMgr::OnCEOUpgrade, 1)); }

void CEOMgr::SetHireCount(int value) {
    m_hireCount = value;
    LocalSave::SetInt(HIRE_COUNT_KEY, value);
}

float CEOMgr::GetTypeAddition(CEOSkillType type) const {
    auto it = additionDic.find(type);
    return it == additionDic.end() ? 0.0f : it->second;
}

double CEOMgr::GetHireCost(int buidingID) const {
    // Building 3 costs 60; with 0 and two hires so far the price is 40, and before the first hire
    // it is 0.
    return HIRE_PRICE_STEP * static_cast<double>(buidingID != 0 ? buidingID : m_hireCount);
}

bool CEOMgr::CanHire(int buidingID) const { return CurrencyMgr::Instance().Diamond() >= GetHireCost(buidingID); }

CEOInfo* CEOMgr::PickCandidate(const std::vector<CEOInfo*>& candidates, int r) {
    if (candidates.empty()) return nullptr;
    int sum = 0;
    // Weights 5, 3 and 2 give running sums 5, 8 and 10: a draw of 1 to 5 takes the first, 6 to 8
    // the second, 9 or 10 the third.
    for (CEOInfo* c : candidates) {
        sum += c->refCEO ? c->refCEO->Probability : 0;
        if (r <= sum) return c;
    }
    return candidates.back();
}

void CEOMgr::RandomHire(bool fix) {
    if (!fix && !CanHire()) return;
    std::vector<CEOInfo*> candidates;
    int total = 0;
    for (const auto& info : infoList) {
        if (info->Lv() > 0) continue;
        candidates.push_back(info.get());
        total += info->refCEO ? info->refCEO->Probability : 0;
    }
    // Checked before the payment, so no diamonds are taken when everyone is hired.
    if (candidates.empty()) return;
    if (!fix) {
        CurrencyMgr& wallet = CurrencyMgr::Instance();
        // Paid before the count rises, since the price comes from it: after two hires this takes
        // 40, and the next one costs 60.
        wallet.SetDiamond(wallet.Diamond() - GetHireCost());
    }
    // Free hires are counted too, so they raise the next price as well.
    SetHireCount(m_hireCount + 1);
    // The very first hire is always the first CEO of the table.
    CEOInfo* chosen = m_hireCount == 1 ? candidates.front()
                                       : PickCandidate(candidates, engine::Random::Range(1, total + 1));
    chosen->Upgrade(true);
}

void CEOMgr::HireCEO(CEOInfo& ceoInfo) {
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    wallet.SetDiamond(wallet.Diamond() - GetHireCost(ceoInfo.refCEO ? ceoInfo.refCEO->BuildingID : 0));
    ceoInfo.Upgrade(true);
}

bool CEOMgr::HasCEOLock() const {
    for (const auto& info : infoList)
        if (info->Lv() < 1) return true;
    return false;
}

bool CEOMgr::CanUnlockOrUpgrade() const {
    for (const auto& info : infoList) {
        if (info->Lv() >= 1) {
            if (info->CanUpgrade()) return true;
        } else if (CanHire(info->refCEO ? info->refCEO->BuildingID : 0)) {
            return true;
        }
    }
    return false;
}

CEOInfo* CEOMgr::GetInfo(int index) const {
    for (const auto& info : infoList)
        if (info->refCEO && info->refCEO->Index == index) return info.get();
    return nullptr;
}

void CEOMgr::RefreshAddition() {
    // Zeroed first because the loop below adds to these values; without this each refresh would
    // stack on the last.
    for (auto& [type, value] : additionDic) value = 0.0f;
    for (const auto& info : infoList)
        for (const RefCEOSkill* skill : info->skillList) additionDic[skill->CEOSkillType] += info->GetSkillAddition(*skill);
}

void CEOMgr::OnCEOUpgrade(MsgArgs) {
    RefreshAddition();
    // A Profits skill changes what every flight pays: the world's income follows.
    Send::SendMsg(SendType::RefreshIncome);
}
