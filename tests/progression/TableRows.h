// Shop, wheel and boost rows that a test writes into the tables itself, in
// place of the shipped ones.
#pragma once
#include <memory>
#include <vector>

#include "core/GameEnums.h"
#include "refdata/RefBoost.h"
#include "refdata/RefShop.h"
#include "refdata/RefSpin.h"

namespace tablerows {

struct ShopRow {
    int id;
    UnLockType unlock;
    ItemType type;
    int param;
    int value;
    const char* desc;
};

struct SpinRow {
    int index;
    RewardType type;
    int value;
    int probability;
};

inline void AddShop(const std::vector<ShopRow>& rows) {
    for (const ShopRow& r : rows) {
        auto row = std::make_unique<RefShop>();
        row->ItemId = r.id;
        row->UnLockType = r.unlock;
        row->ItemType = r.type;
        row->Param = r.param;
        row->Value = r.value;
        row->Desc = r.desc;
        RefShop::cacheMap.Set(r.id, std::move(row));
    }
}

// Replaces every wheel row (the spin manager reads them at its Init).
inline void SetSpin(const std::vector<SpinRow>& rows) {
    RefSpin::cacheMap.clear();
    for (const SpinRow& r : rows) {
        auto row = std::make_unique<RefSpin>();
        row->Index = r.index;
        row->RewardType = r.type;
        row->Value = r.value;
        row->Probability = r.probability;
        RefSpin::cacheMap.Set(r.index, std::move(row));
    }
}

inline void AddBoost(int index, BoostType type, float multiple, int seconds) {
    auto row = std::make_unique<RefBoost>();
    row->Index = index;
    row->BoostType = type;
    row->Multiple = multiple;
    row->Time = seconds;
    RefBoost::cacheMap.Set(index, std::move(row));
}

}  // namespace tablerows
