#include "progression/SpinInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "progression/SpinMgr.h"
#include "world/CurrencyMgr.h"
#include "world/WorldMgr.h"

double SpinInfo::GetRewardValue() const {
    switch (refSpin->RewardType) {
        case RewardType::Coin: {
            // A turn of the wheel is an advert's gift: its seconds of income,
            // held to a share of the advert gift's cap that grows with the
            // square root of the slot's seconds, so that the slot worth the
            // most seconds is held to the whole cap and the slots stay in
            // their order while the cap holds them.
            const WorldMgr& world = WorldMgr::Instance();
            double most = static_cast<double>(refSpin->Value);
            for (const auto& info : SpinMgr::Instance().infoList)
                if (info && info->refSpin && info->refSpin->RewardType == RewardType::Coin) most = std::max(most, static_cast<double>(info->refSpin->Value));
            const double held = most > 0 ? std::sqrt(refSpin->Value / most) : 1.0;
            return std::min(world.UnboostedSecondIncome() * refSpin->Value, held * world.AdvertGift(std::numeric_limits<double>::max()));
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
