/*
 * Draws one sprite as a flat quad in the world. PrepareDraw projects the four corners to the
 * screen and keeps them in corners_, and Draw only emits them, so Draw needs a PrepareDraw that
 * returned true for the same view. The sprite is either set as a pointer or loaded from a path,
 * tried once per path, and the material's sprite stands in while there is none.
 */
#include "platform/render/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"

namespace engine {

void SpriteRenderer::SetSprite(const Sprite* s) {
    sprite_ = s;
    spritePath_.clear();
    spriteTried_ = true;
}

void SpriteRenderer::SetSpritePath(std::string_view path) {
    spritePath_.assign(path);
    sprite_ = nullptr;
    spriteTried_ = false;
    // Outside a scene, as while a template is being built, only the path is stored; Awake loads it
    // later.
    if (gameObject() && gameObject()->IsInScene()) ResolveSprite();
}

void SpriteRenderer::ResolveSprite() {
    if (spriteTried_) return;
    // Set before the load, so a missing sprite is looked up and logged once per path and not again
    // on Awake.
    spriteTried_ = true;
    if (spritePath_.empty()) return;
    sprite_ = Resources::LoadSprite(spritePath_);
    if (!sprite_) Log::Warning("SpriteRenderer: no sprite " + spritePath_);
}

void SpriteRenderer::Awake() {
    Renderer::Awake();
    ResolveSprite();
}

const Sprite* SpriteRenderer::DrawnSprite() const { return sprite_ ? sprite_ : MaterialSprite(); }

Vector2 SpriteRenderer::WorldSize() const {
    // Both sides must be positive: a size of (3, 0) is ignored as a whole. A 200 x 100 pixel
    // sprite at 100 pixels per unit then gives 2 x 1 world units.
    if (size.x > 0.0f && size.y > 0.0f) return size;
    const Sprite* s = DrawnSprite();
    if (!s || pixelsPerUnit <= 0.0f) return {};
    const float w = s->source.width > 0.0f ? s->source.width : static_cast<float>(s->width);
    const float h = s->source.height > 0.0f ? s->source.height : static_cast<float>(s->height);
    return {w / pixelsPerUnit, h / pixelsPerUnit};
}

bool SpriteRenderer::PrepareDraw(const RenderView& view, RenderBounds& bounds) {
    if (!DrawnSprite()) return false;
    const Vector2 ws = WorldSize();
    // Written as a negated comparison so that a NaN size is rejected too.
    if (!(ws.x > 0.0f && ws.y > 0.0f) || FinalColor().a <= 0.0f) return false;
    const Matrix4x4 m = LocalToScreen(view);
    const float hw = ws.x * 0.5f, hh = ws.y * 0.5f;
    const Vector2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    BoundsBuilder bb;
    for (int i = 0; i < 4; ++i) {
        const Vector3 p = plane == ShapePlane::XZ ? Vector3{local[i].x, 0, local[i].y} : Vector3{local[i].x, local[i].y, 0};
        const Vector3 s = m.MultiplyPoint(p);
        corners_[i] = s.xy();
        bb.Add(s);
    }
    bb.Write(bounds);
    // The whole quad sorts by one depth, the pivot's, taken from the matrix's translation.
    bounds.depth = m.At(2, 3);
    return true;
}

void SpriteRenderer::Draw(const RenderView& /*view*/, DrawList& out) {
    // Corner 0 is the local minimum corner and takes v = 1, the bottom of the image. Unflipped,
    // the pair is (0, 1) and (1, 0); flipX swaps the u values and flipY the v values, while the
    // corners stay put.
    const Vector2 uv0{flipX ? 1.0f : 0.0f, flipY ? 0.0f : 1.0f};
    const Vector2 uv2{flipX ? 0.0f : 1.0f, flipY ? 1.0f : 0.0f};
    out.AddQuad(corners_[0], corners_[1], corners_[2], corners_[3], FinalColor(), DrawnSprite(), uv0, uv2);
}

void SpriteRenderer::LoadFields(const nlohmann::json& j) {
    Renderer::LoadFields(j);
    size = jsonf::Vec2(j, "size", size);
    pixelsPerUnit = jsonf::Float(j, "pixelsPerUnit", pixelsPerUnit);
    flipX = jsonf::Bool(j, "flipX", flipX);
    flipY = jsonf::Bool(j, "flipY", flipY);
    const std::string p = jsonf::String(j, "plane", "");
    if (p == "XZ") plane = ShapePlane::XZ;
    else if (p == "XY") plane = ShapePlane::XY;
    if (const auto* m = jsonf::Member(j, "sprite"); m && m->is_string()) SetSpritePath(m->get<std::string>());
}

}  // namespace engine
