/*
 * Holds one CEO's level and turns it into a price and skill bonuses. The constructor loads the
 * level and looks up the skill rows; Upgrade pays, stores the new level and sends CEOUpgrade, on
 * which CEOMgr sums the bonuses again.
 */
#include "progression/CEOInfo.h"

#include <string_view>

#include "core/LocalSave.h"
#include "core/SavedRange.h"
#include "core/Send.h"
#include "core/SoundMgr.h"
#include "core/Util.h"
#include "world/CurrencyMgr.h"

CEOInfo::CEOInfo(const RefCEO* ref) : refCEO(ref) {
    if (!refCEO) return;
    m_lv = SavedRange::Int(LV_KEY + std::to_string(refCEO->Index), 0, 0, TOP_LV);
    std::string_view rest = refCEO->Skills;
    // For "3,7" the first pass takes 3 and cuts the text to "7"; the second finds no comma, takes
    // the rest and leaves.
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view piece = rest.substr(0, comma);
        // A piece that is not a number names no skill row either.
        if (auto id = Util::ParseInt(piece))
            if (const RefCEOSkill* skill = RefCEOSkill::GetRef(*id)) skillList.push_back(skill);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

void CEOInfo::SetLv(int value) {
    m_lv = value;
    if (refCEO) LocalSave::SetInt(LV_KEY + std::to_string(refCEO->Index), value);
}

// With Cost 30 the price is 30 at level 1, 32 at level 2 and 36 at level 4.
double CEOInfo::GetCost() const { return static_cast<double>((refCEO ? refCEO->Cost : 0) + 2 * m_lv - 2); }

bool CEOInfo::CanUpgrade() const { return CurrencyMgr::Instance().Diamond() >= GetCost(); }

void CEOInfo::Upgrade(bool free) {
    if (!free) {
        if (!CanUpgrade()) return;
        CurrencyMgr& wallet = CurrencyMgr::Instance();
        wallet.SetDiamond(wallet.Diamond() - GetCost());
    }
    // Stored before CEOUpgrade goes out, because CEOMgr reads Lv when it sums.
    SetLv(m_lv + 1);
    SoundMgr::Play(SoundMgr::SOUND_UPGRADE);
    Send::SendMsg(SendType::CEOUpgrade);
}

float CEOInfo::GetSkillAddition(const RefCEOSkill& refSkill) const { return refSkill.Add * static_cast<float>(m_lv); }

const std::string& CEOInfo::GetName() const {
    static const std::string none;
    return refCEO ? refCEO->Name : none;
}

const std::string& CEOInfo::GetCEOIcon() const {
    static const std::string none;
    return refCEO ? refCEO->Icon : none;
}
