/*
 * Resolves a window or button by name and taps it through the engine's own input calls, so a
 * scripted tap has to pass the same hit test as a pointer. OpenWindowObject supplies a root that
 * TapButtonAt can search. On failure both write the reason to `why`, and no input has been sent by
 * then.
 */
#include "app/ScenarioTaps.h"

#include <fmt/format.h>

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "ui/BaseWindow.h"
#include "ui/WindowMgr.h"

// A window that is not in the list and one that is listed but closed give the same message and
// null.
engine::GameObject* OpenWindowObject(const std::string& window, std::string& why) {
    auto& mgr = WindowMgr::Instance();
    auto it = mgr.allList.find(window);
    BaseWindow* w = it == mgr.allList.end() ? nullptr : it->second;
    if (!w || !w->hasOpen) {
        why = fmt::format("window {} is not open", window);
        return nullptr;
    }
    return w->gameObject();
}

bool TapButtonAt(engine::GameObject* root, const std::string& path, const std::string& label, std::string& why,
                 const std::function<void()>& frame) {
    engine::GameObject* target = root->Find(path);
    if (!target) {
        why = fmt::format("{} has no child {}", label, path);
        return false;
    }
    auto* button = target->GetComponent<engine::Button>();
    if (!button) {
        why = fmt::format("{}/{} is not a button", label, path);
        return false;
    }
    if (!target->activeInHierarchy()) {
        why = fmt::format("{}/{} is not active", label, path);
        return false;
    }
    auto* rt = target->GetComponent<engine::RectTransform>();
    if (!rt || !engine::EventSystem::IsClickable(*button)) {
        why = fmt::format("{}/{} is not on screen or is covered", label, path);
        // Name what the pointer would hit there instead, if anything.
        if (rt) {
            std::string over;
            // Climbs from the hit object to its root, putting each parent in front: a hit on Icon
            // inside Panel reads "Panel/Icon".
            for (const engine::GameObject* g = engine::EventSystem::HitTest(rt->GetScreenRect().center()); g;
                 g = g->parentObject())
                over = over.empty() ? g->name() : g->name() + "/" + over;
            if (!over.empty()) why += " (by " + over + ")";
        }
        return false;
    }
    const engine::Vector2 c = rt->GetScreenRect().center();
    // Press and release get a frame each, so the game sees the button held before it is let go.
    engine::Input::MouseDown(0, c);
    frame();
    engine::Input::MouseUp(0, c);
    frame();
    return true;
}
