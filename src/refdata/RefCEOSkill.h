// A CEO skill: the bonus type and what it adds per CEO level.
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefCEOSkill : public RefRecord<RefCEOSkill> {
public:
    static constexpr std::string_view kClassName = "RefCEOSkill";

    int Index = 0;
    ::CEOSkillType CEOSkillType = ::CEOSkillType::AwayTime;
    std::string Desc;
    float Add = 0.0f;

    std::string_view GetFirstKeyName() const override { return "Index"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
    // The record under `key`, or nullptr after logging "error RefCEOSkill key:<key>".
    static const RefCEOSkill* GetRef(int key) { return Lookup(key); }
};
