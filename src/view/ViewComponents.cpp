#include "view/ViewComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "view/EventMgr.h"
#include "view/FxGainProxy.h"
#include "view/SkullProxy.h"

void RegisterViewComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = engine::ComponentRegistry::Get();
    r.Register<FxGainProxy>();
    r.Register<EventMgr>();
    r.Register<SkullProxy>();
}
