// Per-area economy row; the airports of an area read their flight experience (EXP) here.
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefCity : public RefRecord<RefCity> {
public:
    static constexpr std::string_view kClassName = "RefCity";

    int WorldID = 0;
    int Cost = 0;
    int Income = 0;
    int EXP = 0;
    int BaseTime = 0;

    std::string_view GetFirstKeyName() const override { return "WorldID"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
    // The record under `key`, or nullptr after logging "error RefCity key:<key>".
    static const RefCity* GetRef(int key) { return Lookup(key); }
};
