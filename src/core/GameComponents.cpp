/*
 * Registers the four core components by type; run it before loading any prefab or layout that
 * names them.
 */
#include "core/GameComponents.h"

#include "core/AutoRecycle.h"
#include "core/CoDelegator.h"
#include "core/Launch.h"
#include "core/SoundMgr.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterCoreComponents() {
    auto& r = engine::ComponentRegistry::Get();
    r.Register<Launch>();
    r.Register<CoDelegator>();
    r.Register<SoundMgr>();
    r.Register<AutoRecycle>();
}
