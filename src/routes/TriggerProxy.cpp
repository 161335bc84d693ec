/*
 * Turns a press and a later release into one click, with m_pressed carrying the verdict on the
 * press from one frame to the other. Both ends pass the same two tests: no screen UI at the point,
 * and this object hit by the camera ray.
 */
#include "routes/TriggerProxy.h"

#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace {
// Only overlay canvases count, so UI drawn in another render mode does not stop a tap.
bool OnScreenUI(engine::Vector2 screen) {
    const engine::GameObject* hit = engine::EventSystem::HitTest(screen);
    const auto* rt = hit ? hit->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    return canvas && canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay;
}
}  // namespace

bool TriggerProxy::IsUnderPointer(engine::Vector2 screen) const {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0.0f});
    engine::RaycastHit hit;
    const uint32_t mask = 1u << static_cast<uint32_t>(gameObject()->layer());
    // Another object on the same layer blocks the tap when it is nearer; objects on other layers
    // do not.
    return engine::Physics::Raycast(ray, mask, 10000.0f, &hit) && hit.gameObject() == gameObject();
}

void TriggerProxy::Update() {
    using engine::Input;
    if (Input::GetMouseButtonDown(0)) {
        const engine::Vector3 m = Input::mousePosition();
        m_pressed = !OnScreenUI({m.x, m.y}) && IsUnderPointer({m.x, m.y});
    }
    if (Input::GetMouseButtonUp(0)) {
        const engine::Vector3 m = Input::mousePosition();
        const bool click = m_pressed && !OnScreenUI({m.x, m.y}) && IsUnderPointer({m.x, m.y});
        // Cleared before the listeners run, so one press gives at most one click.
        m_pressed = false;
        if (click) triggerClick.Invoke();
    }
}
