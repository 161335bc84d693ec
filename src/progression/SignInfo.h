// One day of the daily sign-in: its reward row and whether it is claimed,
// claimable now (the next day, once a new calendar day has begun) or locked.
#pragma once
#include <cstdint>

#include "refdata/RefSign.h"

enum class SignState : int32_t { CanSign = 0, Signed = 1, SignLock = 2 };

class SignInfo {
public:
    // Holds `ref`'s row; Refresh() computes the state.
    explicit SignInfo(const RefSign* ref) : refSign(ref) {}

    const RefSign* refSign = nullptr;
    SignState signState = SignState::SignLock;

    // From the sign-in manager's claim count and its days since the last claim.
    void Refresh();
};
