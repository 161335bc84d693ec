// A lifetime task that unlocks shop rows (the table ships but the game does not load it).
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefTask : public RefRecord<RefTask> {
public:
    static constexpr std::string_view kClassName = "RefTask";

    int TaskId = 0;
    ::TaskType TaskType = ::TaskType::Nothing;
    int Condition = 0;

    std::string_view GetFirstKeyName() const override { return "TaskId"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
    // The record under `key`, or nullptr after logging "error RefTask key:<key>".
    static const RefTask* GetRef(int key) { return Lookup(key); }
};
