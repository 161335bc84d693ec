// One hireable CEO: its level (0 = not hired, 5 at most) and its skills,
// each adding a fixed bonus per level. Levels are bought with diamonds.
#pragma once
#include <string>
#include <vector>

#include "refdata/RefCEO.h"
#include "refdata/RefCEOSkill.h"

class CEOInfo {
public:
    static constexpr const char* LV_KEY = "CEOLv_";
    // The top level (IsMax from there on).
    static constexpr int TOP_LV = 5;

    // Reads the saved level ("CEOLv_" + Index, default 0) and resolves the
    // comma-separated skill indexes; an index without a skill row is skipped.
    explicit CEOInfo(const RefCEO* ref);

    const RefCEO* refCEO = nullptr;
    std::vector<const RefCEOSkill*> skillList;

    int Lv() const { return m_lv; }
    // Saved at once.
    void SetLv(int value);

    // Diamonds for the next level: Cost + 2 * Lv - 2.
    double GetCost() const;
    // Affordability only; the level cap is the caller's business.
    bool CanUpgrade() const;
    bool IsMax() const { return m_lv > 4; }
    // One level up, paid unless `free`; posts CEOUpgrade. Does nothing when
    // it is not free and cannot be paid.
    void Upgrade(bool free = false);
    // What this CEO adds through `refSkill`: Add * Lv.
    float GetSkillAddition(const RefCEOSkill& refSkill) const;

    const std::string& GetName() const;
    const std::string& GetCEOIcon() const;

private:
    int m_lv = 0;
};
