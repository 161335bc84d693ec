/*
 * Converts points between world, viewport and pixel space for an orthographic view, and keeps the
 * list of enabled cameras. Viewport space is the hub: the world and screen conversions are chained
 * through it, and rays are built from it. OnEnable() and OnDisable() maintain the list, which
 * main() searches afresh at each call. Screen size and camera fields are read at the time of each
 * conversion, so a resize or a new orthographicSize counts from the next call.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"

namespace engine {

namespace {
// Never destroyed: at exit the scene is torn down after the other statics,
// and its components still leave the registry as they are disabled.
std::vector<Camera*>& Registry() {
    static auto* cams = new std::vector<Camera*>();
    return *cams;
}
}  // namespace

float Camera::aspect() const {
    // Zero or less means not fixed, which is how ResetAspect() goes back to following the screen.
    // A screen without height counts as square, so nothing divides by zero.
    if (fixedAspect_ > 0.0f) return fixedAspect_;
    return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    const Vector3 local = t.rotation().Inverse() * (world - t.position());
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * aspect();
    // Maps -half..+half to 0..1: with orthographicSize 5 and aspect 2, halfW is 10 and a local x
    // of 5 lands at 0.75. z stays a distance along the view direction in world units, which lets
    // ViewportToWorldPoint() undo this exactly apart from rounding.
    return {(local.x / halfW + 1.0f) * 0.5f, (local.y / halfH + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
    const Transform& t = transform();
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * aspect();
    const Vector3 local{(vp.x * 2.0f - 1.0f) * halfW, (vp.y * 2.0f - 1.0f) * halfH, vp.z};
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& vp) const {
    return {vp.x * static_cast<float>(Screen::width), vp.y * static_cast<float>(Screen::height), vp.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    // The floor of 1 avoids a division by zero while the screen has no size.
    const float w = static_cast<float>(std::max(1, Screen::width));
    const float h = static_cast<float>(std::max(1, Screen::height));
    return {s.x / w, s.y / h, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
    // The z passed in is ignored: the ray starts on the near plane. Orthographic rays are
    // parallel, so the direction is the camera's forward for every point.
    const Vector3 origin = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    return Ray(origin, transform().forward());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Registry()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        // Remembered only as the fallback; the search goes on, since a tagged camera later in the
        // list still wins.
        if (!first) first = c;
    }
    return first;
}

// This is the live list, so enabling or disabling a camera while walking it changes it underfoot.
const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

void Camera::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Camera::LoadFields(const nlohmann::json& j) {
    orthographicSize = jsonf::Float(j, "orthographicSize", orthographicSize);
    nearClipPlane = jsonf::Float(j, "nearClipPlane", nearClipPlane);
    farClipPlane = jsonf::Float(j, "farClipPlane", farClipPlane);
    backgroundColor = jsonf::ColorOf(j, "backgroundColor", backgroundColor);
    depth = jsonf::Float(j, "depth", depth);
    // A number is taken as the bits themselves, so -1 selects all layers. A list of names starts
    // from zero: a name for layer 3 adds 8, names without a layer are skipped, and an empty list
    // draws nothing. Without the key the mask stays as it was.
    if (const auto* m = jsonf::Member(j, "cullingMask")) {
        if (m->is_number_unsigned() || m->is_number_integer()) {
            cullingMask = m->get<uint32_t>();
        } else if (m->is_array()) {
            cullingMask = 0;
            for (auto& n : *m)
                if (n.is_string())
                    if (int l = Layers::NameToLayer(n.get<std::string>()); l >= 0) cullingMask |= 1u << l;
        }
    }
}

}  // namespace engine
