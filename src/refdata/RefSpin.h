// A slot of the lucky wheel: its reward and its weight.
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefSpin : public RefRecord<RefSpin> {
public:
    static constexpr std::string_view kClassName = "RefSpin";

    int Index = 0;
    ::RewardType RewardType = ::RewardType::Coin;
    int Value = 0;
    int Probability = 0;

    std::string_view GetFirstKeyName() const override { return "Index"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
    // The record under `key`, or nullptr after logging "error RefSpin key:<key>".
    static const RefSpin* GetRef(int key) { return Lookup(key); }
};
