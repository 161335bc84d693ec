// A hireable CEO: name, skills (comma-separated RefCEOSkill indexes), hire weight and costs.
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefCEO : public RefRecord<RefCEO> {
public:
    static constexpr std::string_view kClassName = "RefCEO";

    int Index = 0;
    std::string Name;
    std::string Skills;
    int Probability = 0;
    int Cost = 0;
    std::string Icon;
    std::string Desc;
    int BuildingID = 0;
    std::string BuildingName;

    std::string_view GetFirstKeyName() const override { return "Index"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
    // The record under `key`, or nullptr after logging "error RefCEO key:<key>".
    static const RefCEO* GetRef(int key) { return Lookup(key); }
};
