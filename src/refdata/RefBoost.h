// A timed income boost: its kind, the multiple it adds, its duration in seconds and its icon.
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefBoost : public RefRecord<RefBoost> {
public:
    static constexpr std::string_view kClassName = "RefBoost";

    int Index = 0;
    ::BoostType BoostType = ::BoostType::Boost_x2;
    float Multiple = 0.0f;
    int Time = 0;
    std::string IconStr;

    std::string_view GetFirstKeyName() const override { return "Index"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
    // The record under `key`, or nullptr after logging "error RefBoost key:<key>".
    static const RefBoost* GetRef(int key) { return Lookup(key); }
};
