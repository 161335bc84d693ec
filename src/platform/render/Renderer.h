// Base of everything the world render pass draws: a place in painter's order
// (sortingOrder), a shared material (colour and optional sprite), a tint and
// an alpha that an Animator can drive. Each renderer projects its own
// geometry through the frame's RenderView into screen-pixel triangles.
#pragma once
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/AlphaTarget.h"
#include "platform/render/RenderView.h"
#include "platform/scene/Component.h"

namespace engine {

class DrawList;
struct Material;
struct Sprite;

class Renderer : public Component, public IAlphaTarget {
public:
    // Lower draws first (further back) within the world.
    int sortingOrder = 0;
    // Tint; multiplies the material's colour.
    Color color = Color::White();
    // Opacity multiplier (Animator alpha tracks set it).
    float alpha = 1.0f;

    const Material* material() const { return material_; }
    // Shared, not owned (materials live in the resource cache).
    void SetMaterial(const Material* m);
    // Loads "Material/<name>" (a bare name gets the folder prepended); a
    // missing material is logged and leaves the renderer without one.
    void SetMaterialPath(std::string_view path);
    const std::string& materialPath() const { return materialPath_; }

    // Tint x material colour, alpha applied.
    Color FinalColor() const;
    const Sprite* MaterialSprite() const;

    // Called by the world pass for an enabled renderer on a drawn layer.
    // Fills what it covers this frame; false when there is nothing to draw.
    virtual bool PrepareDraw(const RenderView& view, RenderBounds& bounds) = 0;
    // Adds the geometry; only called after PrepareDraw returned true this frame.
    virtual void Draw(const RenderView& view, DrawList& out) = 0;

    void OnAnimatorAlpha(float a) override { alpha = a; }
    void LoadFields(const nlohmann::json& j) override;
    void Awake() override;

protected:
    Renderer() = default;
    Renderer(const Renderer&) = default;

    // The object's local space straight to screen pixels (z = view depth).
    Matrix4x4 LocalToScreen(const RenderView& view) const;

private:
    void ResolveMaterial();
    const Material* material_ = nullptr;
    std::string materialPath_;
    bool materialTried_ = false;
};

}  // namespace engine
