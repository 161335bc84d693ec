// A shop item: what it takes to get it and what it gives (a time warp or a boost).
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefShop : public RefRecord<RefShop> {
public:
    static constexpr std::string_view kClassName = "RefShop";

    int ItemId = 0;
    ::UnLockType UnLockType = ::UnLockType::None;
    ::ItemType ItemType = ::ItemType::TimeWarp;
    int Param = 0;
    int Value = 0;
    std::string Desc;

    std::string_view GetFirstKeyName() const override { return "ItemId"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
    // The record under `key`, or nullptr after logging "error RefShop key:<key>".
    static const RefShop* GetRef(int key) { return Lookup(key); }
};
