#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiJson.h"

namespace engine {

namespace {
// Never destroyed: at exit the scene is torn down after the other statics,
// and its components still leave the registry as they are disabled.
std::vector<Canvas*>& Registry() {
    static auto* canvases = new std::vector<Canvas*>();
    return *canvases;
}
}  // namespace

const std::vector<Canvas*>& Canvas::allCanvases() { return Registry(); }

void Canvas::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

float Canvas::ScaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || Screen::width <= 0 || Screen::height <= 0)
        return 1.0f;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(Screen::SafeWidth() / referenceResolution.x, Screen::SafeHeight() / referenceResolution.y);
    const float wr = static_cast<float>(Screen::width) / referenceResolution.x;
    const float hr = static_cast<float>(Screen::height) / referenceResolution.y;
    const float m = Mathf::Clamp01(matchWidthOrHeight);
    if (wr == hr || m <= 0.0f) return wr;
    if (m >= 1.0f) return hr;
    // Blending in log space keeps halving one side and doubling the other neutral.
    return std::exp2(Mathf::LerpUnclamped(std::log2(wr), std::log2(hr), m));
}

bool Canvas::isRootCanvas() const {
    // Asked of every canvas twice a frame; the answer changes only with the
    // hierarchy (a parent, or a canvas added or taken off above).
    if (rootVersion_ != GameObject::HierarchyVersion()) {
        root_ = true;
        for (const GameObject* g = gameObject()->parentObject(); g && root_; g = g->parentObject())
            if (g->GetComponent<Canvas>()) root_ = false;
        rootVersion_ = GameObject::HierarchyVersion();
    }
    return root_;
}

bool Canvas::IsVisibleNow() const {
    if (!IsActiveAndEnabled()) return false;
    if (renderMode == RenderMode::ScreenSpaceOverlay) return true;
    const Camera* cam = Camera::main();
    return cam && cam->CullsLayer(gameObject()->layer());
}

void Canvas::SyncScreenTransform() {
    if (renderMode != RenderMode::ScreenSpaceOverlay || !gameObject() || !isRootCanvas()) return;
    Transform& t = transform();
    const float k = ScaleFactor();
    t.SetPosition({static_cast<float>(Screen::width) * 0.5f, static_cast<float>(Screen::height) * 0.5f, 0.0f});
    t.SetRotation(Quaternion::Identity());
    const Vector3 ps = t.parent() ? t.parent()->lossyScale() : Vector3::One();
    t.SetLocalScale({ps.x != 0.0f ? k / ps.x : k, ps.y != 0.0f ? k / ps.y : k, ps.z != 0.0f ? 1.0f / ps.z : 1.0f});
}

void Canvas::LoadFields(const nlohmann::json& j) {
    renderMode = ui::EnumField(j, "renderMode", renderMode, {"ScreenSpaceOverlay", "WorldSpace"});
    sortingOrder = jsonf::Int(j, "sortingOrder", sortingOrder);
    referenceResolution = jsonf::Vec2(j, "referenceResolution", referenceResolution);
    matchWidthOrHeight = jsonf::Float(j, "matchWidthOrHeight", matchWidthOrHeight);
    screenMatchMode = ui::EnumField(j, "screenMatchMode", screenMatchMode, {"MatchWidthOrHeight", "Expand"});
}

}  // namespace engine
