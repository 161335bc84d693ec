// A sprite on a flat quad in the world (plane models, the tutorial hand, coin
// and skull markers). Lies in the local XZ plane like ShapeRenderer unless
// `plane` is XY. Without its own sprite it uses the material's; with neither
// it draws nothing.
#pragma once
#include <string>
#include <string_view>

#include "platform/math/Vector2.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShapeRenderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
    AR_COMPONENT(SpriteRenderer)
public:
    // World size of the quad; (0, 0) takes the sprite's pixel size / pixelsPerUnit.
    Vector2 size{0.0f, 0.0f};
    float pixelsPerUnit = 100.0f;
    ShapePlane plane = ShapePlane::XZ;
    bool flipX = false;
    bool flipY = false;

    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* s);
    // "Atlas/UI/coin_02"; a missing sprite is logged and leaves none.
    void SetSpritePath(std::string_view path);
    const std::string& spritePath() const { return spritePath_; }
    // The sprite drawn: its own, else the material's.
    const Sprite* DrawnSprite() const;
    Vector2 WorldSize() const;

    bool PrepareDraw(const RenderView& view, RenderBounds& bounds) override;
    void Draw(const RenderView& view, DrawList& out) override;
    void LoadFields(const nlohmann::json& j) override;
    void Awake() override;

private:
    void ResolveSprite();
    const Sprite* sprite_ = nullptr;
    std::string spritePath_;
    bool spriteTried_ = false;
    Vector2 corners_[4];
};

}  // namespace engine
