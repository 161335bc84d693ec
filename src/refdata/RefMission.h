// A scripted mission: what it measures, its target, its text and its reward.
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefMission : public RefRecord<RefMission> {
public:
    static constexpr std::string_view kClassName = "RefMission";

    int MissionId = 0;
    ::MissionType MissionType = ::MissionType::Null;
    ::MissionMethod MissionMethod = ::MissionMethod::Global;
    int FactorId = 0;
    int Condition = 0;
    std::string Desc;
    ::RewardType RewardType = ::RewardType::Coin;
    int RewardValue = 0;

    std::string_view GetFirstKeyName() const override { return "MissionId"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
    // The record under `key`, or nullptr after logging "error RefMission key:<key>".
    static const RefMission* GetRef(int key) { return Lookup(key); }
};
