/*
 * Connects the UI to the engine: component types for the registry, a system after LateUpdate, two
 * render passes and a reset hook. Layout runs in the system ahead of scroll motion and again at
 * the start of the world canvas pass, while the screen pass draws without another layout.
 */
#include "platform/ui/UiModule.h"

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"

namespace engine {

void UpdateUiLayout() {
    for (Canvas* c : Canvas::allCanvases()) c->SyncScreenTransform();
    // SetLayout only moves children; it never enables or disables anything.
    for (GridLayoutGroup* g : GridLayoutGroup::allGrids()) g->SetLayout();
}

void InstallUiModule() {
    // Repeated calls must do nothing, or the system, passes and hook would be added twice.
    static bool installed = false;
    if (installed) return;
    installed = true;

    auto& reg = ComponentRegistry::Get();
    reg.Register<RectTransform>();
    reg.Register<Canvas>();
    reg.Register<CanvasGroup>();
    reg.Register<Image>();
    reg.Register<Text>();
    reg.Register<Shadow>();
    reg.Register<Button>();
    reg.Register<GridLayoutGroup>();
    reg.Register<ScrollRect>();
    reg.Register<RectMask2D>();

    Engine& e = Engine::Get();
    e.AddSystem(FramePhase::AfterLateUpdate, 40, [] {
        UpdateUiLayout();
        // Scrolling follows the grids, so UpdateMotion works with children already in place.
        // Unscaled time keeps it independent of the game's time scale.
        for (ScrollRect* s : ScrollRect::allScrollRects()) s->UpdateMotion(Time::unscaledDeltaTime);
    });
    e.AddRenderPass(200, [](DrawList& dl) {
        // Catches whatever moved after the frame system ran, scroll motion included.
        UpdateUiLayout();
        UiRenderer::DrawWorldCanvases(dl);
    });
    e.AddRenderPass(300, [](DrawList& dl) { UiRenderer::DrawScreenCanvases(dl); });
    e.AddResetHook([] { EventSystem::Reset(); });
}

}  // namespace engine
