// One area of the world: the airport numbers it spans and the player level it needs.
#pragma once
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "refdata/RefRecord.h"

class RefArea : public RefRecord<RefArea> {
public:
    static constexpr std::string_view kClassName = "RefArea";

    int Index = 0;
    int StartAirport = 0;
    int FinishAirport = 0;
    int UnlockLevel = 0;

    std::string_view GetFirstKeyName() const override { return "Index"; }
    bool LoadByLine(const TableRow& _value, int _line) override;
};
