/*
 * Adds AdManager and AdOverlay to the component registry; AdOverlay::Ensure needs the latter on
 * its layout.
 */
#include "ads/AdsComponents.h"

#include "ads/AdManager.h"
#include "ads/AdOverlay.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterAdsComponents() {
    auto& r = engine::ComponentRegistry::Get();
    r.Register<VormelGames::AdManager>();
    r.Register<AdOverlay>();
}
