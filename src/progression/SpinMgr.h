// The lucky wheel: one SpinInfo per wheel row in table order and the draw of
// a row by weight.
#pragma once
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "progression/SpinInfo.h"

class SpinMgr : public Singleton<SpinMgr> {
public:
    // After the tables: builds the rows and sums their weights.
    void Init();
    void Clear() {}

    // The Index of a row drawn by weight on the shared generator; 0 for an empty table.
    int GetSpinIndex() const;
    // The row a draw of `r` (1..totalProbability) lands on: the first whose
    // running weight reaches `r`, the last when none does; 0 for an empty table.
    int IndexForDraw(int r) const;
    SpinInfo* GetSpinInfo(int index) const;

    std::vector<std::unique_ptr<SpinInfo>> infoList;
    int totalProbability = 0;
};
