// One slot of the lucky wheel: what its row is worth now (cash scales with
// the current income) and paying it.
#pragma once
#include "refdata/RefSpin.h"

class SpinInfo {
public:
    explicit SpinInfo(const RefSpin* ref) : refSpin(ref) {}

    const RefSpin* refSpin = nullptr;

    // Coin: income per second x Value, held to sqrt(Value / the most seconds
    // of any coin row) of an advert gift's cap (WorldMgr::AdvertGift);
    // Diamond: Value; Item: 1.
    double GetRewardValue() const;
    // Coin rows add cash, Diamond rows diamonds; Item rows pay nothing.
    void GetReward() const;
};
