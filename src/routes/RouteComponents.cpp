/*
 * Enters six component types in the registry returned by ComponentRegistry::Get, one Register call
 * each; a further type needs its own include and call here.
 */
#include "routes/RouteComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "routes/LineProxy.h"
#include "routes/PlaneProxy.h"
#include "routes/TriggerProxy.h"
#include "view/EventMgr.h"
#include "view/FxGainProxy.h"
#include "view/SkullProxy.h"

void RegisterRouteComponents() {
    auto& r = engine::ComponentRegistry::Get();
    r.Register<LineProxy>();
    r.Register<PlaneProxy>();
    r.Register<TriggerProxy>();
    r.Register<SkullProxy>();
    r.Register<FxGainProxy>();
    r.Register<EventMgr>();
}
