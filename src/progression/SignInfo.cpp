/*
 * Compares a row's day with the manager's saved claim count and day interval; the interval must be
 * recomputed before Refresh() runs.
 */
#include "progression/SignInfo.h"

#include "progression/SignMgr.h"

void SignInfo::Refresh() {
    const SignMgr& mgr = SignMgr::Instance();
    const int signDay = mgr.SignDay();
    if (refSign->Day <= signDay)
        signState = SignState::Signed;
    else if (refSign->Day == signDay + 1 && mgr.dayInterval > 0)
        signState = SignState::CanSign;
    else
        signState = SignState::SignLock;
}
