// A daily sign-in reward (the table ships but the game does not load it).
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefSign : public RefRecord<RefSign> {
public:
    static constexpr std::string_view kClassName = "RefSign";

    int Day = 0;
    ::RewardType RewardType = ::RewardType::Coin;
    int RewardNum = 0;

    std::string_view GetFirstKeyName() const override { return "Day"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
    // The record under `key`, or nullptr after logging "error RefSign key:<key>".
    static const RefSign* GetRef(int key) { return Lookup(key); }
};
