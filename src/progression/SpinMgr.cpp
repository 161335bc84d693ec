/*
 * Draws a wheel row by running sum of weights; Init() must run first, since it fills both the rows
 * and the total that bounds the draw.
 */
#include "progression/SpinMgr.h"

#include "platform/core/Random.h"

void SpinMgr::Init() {
    infoList.clear();
    totalProbability = 0;
    for (const auto& [index, ref] : RefSpin::cacheMap) {
        infoList.push_back(std::make_unique<SpinInfo>(ref.get()));
        totalProbability += ref->Probability;
    }
}

int SpinMgr::GetSpinIndex() const {
    // 1..total, both included.
    return IndexForDraw(engine::Random::Range(1, totalProbability + 1));
}

// With weights 10, 30 and 60 the sums are 10, 40 and 100, so 10 lands on the first row, 11 to 40
// on the second and 41 on the third.
int SpinMgr::IndexForDraw(int r) const {
    if (infoList.empty()) return 0;
    int sum = 0;
    for (const auto& info : infoList) {
        sum += info->refSpin->Probability;
        if (r <= sum) return info->refSpin->Index;
    }
    return infoList.back()->refSpin->Index;
}

SpinInfo* SpinMgr::GetSpinInfo(int index) const {
    for (const auto& info : infoList)
        if (info->refSpin->Index == index) return info.get();
    return nullptr;
}
