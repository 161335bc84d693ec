// The rewarded advert behind a window's offer: the advert, or the tip "Please
// wait, AD not ready" when none is ready. The reward arrives a moment after
// the advert; it is paid only if the window is still there and open then, so
// a second tap's advert, or one outlasting the window, pays nothing more.
#pragma once
#include <string>

#include "ads/AdManager.h"
#include "platform/scene/Object.h"
#include "ui/MsgTipWindow.h"

template <class W, class Pay>
void ShowOfferAd(W* window, const std::string& adName, Pay pay) {
    auto* ads = VormelGames::AdManager::Instance();
    if (!ads || !ads->IsRewardADReady()) {
        MsgTipWindow::Show(MsgTipWindow::AD_NOT_READY_TIP);
        return;
    }
    ads->ShowRewardAD(adName, [self = engine::Ref<W>(window), pay] {
        if (self && self->hasOpen) pay(*self.Get());
    });
}
