// Number suffixes: row k-1 is the suffix of a number divided k times by 1000.
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefUnits : public RefRecord<RefUnits> {
public:
    static constexpr std::string_view kClassName = "RefUnits";

    int UnitsID = 0;
    std::string Part;

    std::string_view GetFirstKeyName() const override { return "UnitsID"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
    // The record under `key`, or nullptr after logging "error RefUnits key:<key>".
    static const RefUnits* GetRef(int key) { return Lookup(key); }
};
