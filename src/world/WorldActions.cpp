/*
 * Carries out the player's unlock, upgrade and prestige actions on an airport or area looked up by
 * number. Each returns false when the target does not exist or is in the wrong state, and true
 * once the request was handled, even if it ended in a tip or changed nothing.
 */
#include "world/WorldActions.h"

#include "ads/AdManager.h"
#include "progression/GuideMgr.h"
#include "ui/MsgTipWindow.h"
#include "world/CurrencyMgr.h"
#include "world/WorldMgr.h"

bool ActUnlockAirport(int n) {
    AirportInfo* airport = WorldMgr::Instance().GetAirportByIndex(n);
    if (!airport || airport->State() != UnlockState::WaitToUnlock) return false;
    // The airport's Unlock charges without checking, so the cash is compared here.
    if (CurrencyMgr::Instance().Gold() >= airport->GetUnlockCost())
        airport->Unlock(false);
    else
        MsgTipWindow::Show("Not enough money!");
    return true;
}

bool ActUpgradeAirport(int n) {
    AirportInfo* airport = WorldMgr::Instance().GetAirportByIndex(n);
    if (!airport || airport->State() != UnlockState::Unlock) return false;
    // At guide step 0 the request counts as handled but buys nothing.
    if (GuideMgr::Instance().GuideIndex() != 0) airport->Upgrade();
    return true;
}

bool ActPrestigeAirport(int n) {
    AirportInfo* airport = WorldMgr::Instance().GetAirportByIndex(n);
    if (!airport || airport->State() != UnlockState::Unlock) return false;
    // The reset is offered only at the top level and below the top stage.
    if (airport->Level() < airport->maxLevel || airport->PrestigeLv() >= airport->grindRate) return false;
    VormelGames::AdManager* ads = VormelGames::AdManager::Instance();
    if (ads && ads->IsRewardADReady()) {
        // Looked up again when the advert has paid: the reward comes later.
        ads->ShowRewardAD("Prestige", [n] {
            if (AirportInfo* paid = WorldMgr::Instance().GetAirportByIndex(n)) paid->PrestigeUpgrade();
        });
    } else {
        MsgTipWindow::Show(MsgTipWindow::AD_NOT_READY_TIP);
    }
    return true;
}

bool ActUnlockArea(int n) {
    AreaInfo* area = WorldMgr::Instance().GetArea(n);
    if (!area || area->State() != UnlockState::WaitToUnlock) return false;
    // The area checks level and cash itself and shows the tip.
    area->Unlock();
    return true;
}
