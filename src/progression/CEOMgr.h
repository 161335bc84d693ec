// The CEOs: hiring (the first one free, then 20 diamonds more each time, a
// weighted draw among the unhired), and the summed bonus of every skill type
// that prices, profits and offline earnings read through GetTypeAddition.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "core/GameEnums.h"
#include "core/MsgArg.h"
#include "core/Singleton.h"
#include "progression/CEOInfo.h"

class CEOMgr : public Singleton<CEOMgr> {
public:
    static constexpr const char* HIRE_COUNT_KEY = "HireCEOCount";
    static constexpr double HIRE_PRICE_STEP = 20.0;

    // After the tables load: reads the hire count and every CEO's level, sums
    // the bonuses and listens for CEOUpgrade.
    void Init();
    void Clear();

    int HireCount() const { return m_hireCount; }
    // Saved at once.
    void SetHireCount(int value);

    // Sum over CEOs and their skills of `type` of Add * Lv; 0 for a type no skill has.
    float GetTypeAddition(CEOSkillType type) const;
    // 20 * (`buidingID` when it is not 0, else the hire count).
    double GetHireCost(int buidingID = 0) const;
    bool CanHire(int buidingID = 0) const;
    // Hires an unhired CEO, paying the next hire price unless `fix`; the first
    // hire ever takes the first of the table, later ones draw by weight.
    void RandomHire(bool fix = false);
    // Hires this CEO at the price of its building (the hire count when it has
    // none). Affordability is the caller's check; the hire count stays.
    void HireCEO(CEOInfo& ceoInfo);
    bool HasCEOLock() const;
    bool CanUnlockOrUpgrade() const;
    CEOInfo* GetInfo(int index) const;
    // Recomputes the bonuses from the levels (at start and on CEOUpgrade).
    void RefreshAddition();

    // The candidate a draw of `r` (1..total weight) lands on: the first whose
    // running weight reaches `r`, the last when none does. Null when empty.
    static CEOInfo* PickCandidate(const std::vector<CEOInfo*>& candidates, int r);

    std::vector<std::unique_ptr<CEOInfo>> infoList;  // table order
    std::map<CEOSkillType, float> additionDic;

private:
    void OnCEOUpgrade(MsgArgs);
    int m_hireCount = 0;
};
