/*
 * Makes the view's component types known to the registry once per process and installs the panels'
 * frame-end refresh.
 */
#include "view/ViewComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "view/AnimText.h"
#include "view/EventMgr.h"
#include "view/FollowProxy.h"
#include "view/FxCoinProxy.h"
#include "view/FxGainProxy.h"
#include "view/LookAtCamera.h"
#include "view/RotateProxy.h"
#include "view/SkullProxy.h"
#include "view/WorldViewMgr.h"

void RegisterViewComponents() {
    // Set before the registering starts, so a repeated call returns without adding the types
    // again. InstallFrameEndRefresh keeps its own guard because WorldViewMgr::Init calls it too.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = engine::ComponentRegistry::Get();
    r.Register<FxGainProxy>();
    r.Register<EventMgr>();
    r.Register<SkullProxy>();
    r.Register<FxCoinProxy>();
    r.Register<RotateProxy>();
    r.Register<LookAtCamera>();
    r.Register<AnimText>();
    r.Register<FollowProxy>();
    WorldViewMgr::InstallFrameEndRefresh();
}
