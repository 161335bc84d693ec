#include "progression/SpinInfo.h"

#include "world/CurrencyMgr.h"
#include "world/WorldMgr.h"

double SpinInfo::GetRewardValue() const {
    switch (refSpin->RewardType) {
        case RewardType::Coin: {
            // A turn of the wheel is an advert's gift.
            const WorldMgr& world = WorldMgr::Instance();
            return world.AdvertGift(world.UnboostedSecondIncome() * refSpin->Value);
        }
        case RewardType::Diamond: return refSpin->Value;
        case RewardType::Item: return 1.0;
    }
    return 1.0;
}

void SpinInfo::GetReward() const {
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    switch (refSpin->RewardType) {
        case RewardType::Coin: wallet.SetGold(wallet.Gold() + GetRewardValue()); break;
        case RewardType::Diamond: wallet.SetDiamond(wallet.Diamond() + GetRewardValue()); break;
        case RewardType::Item: break;
    }
}
