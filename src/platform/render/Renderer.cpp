/*
 * Holds the material and tint handling that concrete renderers share. A material arrives either as
 * a pointer or as a path, and a path is resolved at once for an object in the scene or else in
 * Awake. FinalColor and MaterialSprite then read whatever was resolved and also work without a
 * material.
 */
#include "platform/render/Renderer.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"

namespace engine {

void Renderer::SetMaterial(const Material* m) {
    material_ = m;
    materialPath_.clear();
    // Counts as resolved, so a later Awake does not replace this pointer, even a null one, with a
    // load by path.
    materialTried_ = true;
}

void Renderer::SetMaterialPath(std::string_view path) {
    materialPath_.assign(path);
    if (!materialPath_.empty() && materialPath_.find('/') == std::string::npos) materialPath_.insert(0, "Material/");
    material_ = nullptr;
    materialTried_ = false;
    // Templates stay unresolved until a copy wakes in the scene; live ones load now.
    if (gameObject() && gameObject()->IsInScene()) ResolveMaterial();
}

void Renderer::ResolveMaterial() {
    if (materialTried_) return;
    // Set before the load, so a missing material is looked up and logged once per path set, not on
    // each call.
    materialTried_ = true;
    if (materialPath_.empty()) return;
    material_ = Resources::LoadMaterial(materialPath_);
    if (!material_) Log::Warning("Renderer: no material " + materialPath_);
}

Color Renderer::FinalColor() const {
    Color c = material_ ? color * material_->color : color;
    // Alpha scales opacity on top of the tint and material: 0.5 on a colour with alpha 0.8 gives
    // 0.4.
    c.a *= alpha;
    return c;
}

const Sprite* Renderer::MaterialSprite() const { return material_ ? material_->sprite : nullptr; }

void Renderer::Awake() { ResolveMaterial(); }

void Renderer::LoadFields(const nlohmann::json& j) {
    sortingOrder = jsonf::Int(j, "sortingOrder", sortingOrder);
    color = jsonf::ColorOf(j, "color", color);
    alpha = jsonf::Float(j, "alpha", alpha);
    if (const auto* m = jsonf::Member(j, "material"); m && m->is_string()) SetMaterialPath(m->get<std::string>());
}

Matrix4x4 Renderer::LocalToScreen(const RenderView& view) const {
    return view.worldToScreen * transform().localToWorldMatrix();
}

}  // namespace engine
