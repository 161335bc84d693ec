/*
 * Turns canvases into clip changes, triangles and text in a DrawList. Each pass collects the
 * sorted root canvases afresh and draws its own part of the list. DrawCanvas walks one canvas with
 * DrawVisitor, which draws a node on entry, before its children, and restores the parent's clip on
 * exit. Images are built in shared static vectors, so each must be emitted before the next is
 * started, and drawing has to stay on one thread.
 */
#include "platform/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiWalker.h"

namespace engine {

namespace {

// Working memory kept between frames. `canvases` must not be collected again while DrawRange runs
// over it, and `outline` must survive until the ring is emitted, which is why the cut and the
// inner outline have vectors of their own.
struct Scratch {
    std::vector<Canvas*> canvases;
    std::vector<Vector2> outline, cut, inner;
    std::vector<std::pair<float, Vector2>> radial;
};

Scratch& S() {
    static Scratch s;
    return s;
}

Rect PreserveAspect(Rect r, const Sprite& sprite) {
    const float sw = sprite.source.width > 0.0f ? sprite.source.width : static_cast<float>(sprite.width);
    const float sh = sprite.source.height > 0.0f ? sprite.source.height : static_cast<float>(sprite.height);
    if (sw <= 0.0f || sh <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
    const float spriteRatio = sw / sh;
    // The rect is placed around its pivot: shrink toward the pivot.
    const float pivotX = -r.x / r.width, pivotY = -r.y / r.height;
    // Only the side that is too long shrinks, and the origin moves by the pivot's share of the
    // loss. A 2:1 sprite in a 100 x 100 rect with a centred pivot gets height 50, and y goes from
    // -50 to -50 + 50 * 0.5 = -25.
    if (r.width / r.height > spriteRatio) {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivotX;
    } else {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivotY;
    }
    return r;
}

Affine2D Offset(const Affine2D& m, Vector2 local) {
    Affine2D o = m;
    // The offset passes through the map, so a shadow's distance scales and turns with its element.
    o.t = m.Apply(local);
    return o;
}

// The filled part of the outline in sc.outline, into sc.cut.
void CutFill(const Image& img, const Rect& r, Scratch& sc) {
    sc.cut.clear();
    const float a = Mathf::Clamp01(img.fillAmount);
    if (a <= 0.0f) return;
    const bool fromFar = img.fillOrigin == 1;  // right or top
    switch (img.fillMethod) {
        // ClipHalfPlane keeps the lower side, so filling from the far side negates both normal and
        // limit. For x from 0 to 100 and a = 0.3, the near fill keeps x <= 30 and the far fill
        // keeps -x <= -70, that is x >= 70.
        case Image::FillMethod::Horizontal:
            if (fromFar)
                ui::ClipHalfPlane(sc.outline, {-1.0f, 0.0f}, -(r.xMax() - r.width * a), sc.cut);
            else
                ui::ClipHalfPlane(sc.outline, {1.0f, 0.0f}, r.x + r.width * a, sc.cut);
            break;
        case Image::FillMethod::Vertical:
            if (fromFar)
                ui::ClipHalfPlane(sc.outline, {0.0f, -1.0f}, -(r.yMax() - r.height * a), sc.cut);
            else
                ui::ClipHalfPlane(sc.outline, {0.0f, 1.0f}, r.y + r.height * a, sc.cut);
            break;
        case Image::FillMethod::Radial360:
            // Here fillOrigin picks one of four sides, unlike the linear fills, which only compare
            // it with 1.
            ui::RadialCut(sc.outline, r.center(), img.fillOrigin, img.fillClockwise, a, sc.radial, sc.cut);
            break;
    }
}

// Fill, then outline (the outline frames the whole rect, not only the filled part).
void DrawImage(DrawList& dl, const Image& img, const ui::NodeState& s, const Color& color, Vector2 offset,
               bool withOutline) {
    Scratch& sc = S();
    const Rect r = img.preserveAspect && img.sprite ? PreserveAspect(s.space.rect, *img.sprite) : s.space.rect;
    if (r.width == 0.0f || r.height == 0.0f) return;
    const Affine2D m = Offset(s.space.toScreen, offset);
    // Corner steps depend on the size on screen, so the local radius is converted with the
    // vertical scale.
    const float pixels = m.ScaleY();
    const int segments = ui::CornerSegments(img.cornerRadius * pixels);
    ui::BuildOutline(r, img.cornerRadius, segments, sc.outline);

    const bool partial = img.type == Image::ImageType::Filled && img.fillAmount < 1.0f;
    if (partial) CutFill(img, r, sc);
    const std::vector<Vector2>& shape = partial ? sc.cut : sc.outline;
    // An empty cut needs no test here, since EmitFan ignores shapes with fewer than three points.
    if (color.a > 0.0f) ui::EmitFan(dl, shape, m, r, color, img.sprite);

    if (withOutline && img.outlineWidth > 0.0f && img.outlineColor.a > 0.0f) {
        // Capping the width at half the shorter side keeps the inner rect from turning inside out:
        // width 15 on a 100 x 20 rect becomes 10, leaving 80 x 0.
        const float w = std::min(img.outlineWidth, std::min(std::fabs(r.width), std::fabs(r.height)) * 0.5f);
        const Rect in{r.x + w, r.y + w, r.width - 2.0f * w, r.height - 2.0f * w};
        // The same arc steps inside as outside, so the band pairs the points one to one.
        ui::BuildOutline(in, std::max(0.0f, img.cornerRadius - w), segments, sc.inner);
        Color oc = img.outlineColor;
        // `color` arrives with the group alpha already in it, but the outline has its own colour
        // and needs the factors applied here.
        oc.a *= s.alpha * img.animatorAlpha();
        if (oc.a > 0.0f) ui::EmitRing(dl, sc.outline, sc.inner, m, oc);
    }
}

void DrawText(DrawList& dl, const Text& txt, const ui::NodeState& s, const Color& color, Vector2 offset) {
    if (txt.text.empty() || color.a <= 0.0f) return;
    const Affine2D m = Offset(s.space.toScreen, offset);
    // Text is placed in the upright bounding box of the mapped rect, in screen pixels, so rotation
    // changes the box but does not turn the glyphs' box with it.
    const Rect box = MapBounds(m, s.space.rect);
    const float size = txt.fontSize * m.ScaleY();
    if (size <= 0.0f) return;
    dl.AddText(&txt.text, size, color, box, txt.alignment, txt.bold);
}

struct DrawVisitor {
    DrawList& dl;
    Rect screen;

    bool Visible(const Rect& bounds, const ui::NodeState& s) const {
        if (!bounds.Overlaps(screen)) return false;
        return !s.clipOn || bounds.Overlaps(s.clip);
    }

    bool Enter(GameObject&, const ui::NodeParts& p, const ui::NodeState& s, const ui::NodeState& parent) {
        // Child alphas are products of this one, so the whole subtree would be invisible too. Both
        // early returns come before PushClip because a false result also skips Exit, which would
        // undo it.
        if (s.alpha <= 0.0f) return false;
        if (s.clipOn && (s.clip.width <= 0.0f || s.clip.height <= 0.0f)) return false;
        if (s.clipOn && (!parent.clipOn || !(s.clip == parent.clip))) dl.PushClip(s.clip);
        if (p.graphic) DrawGraphic(*p.graphic, p.shadow, s);
        return true;
    }

    void Exit(GameObject&, const ui::NodeParts&, const ui::NodeState& s, const ui::NodeState& parent) {
        // Must mirror the test in Enter, so that only nodes that changed the clip restore it.
        // PushClip is used to set the current rectangle, so returning to a clipped parent is
        // another PushClip, and PopClip serves for a parent without a clip.
        if (!s.clipOn || (parent.clipOn && s.clip == parent.clip)) return;
        if (parent.clipOn)
            dl.PushClip(parent.clip);
        else
            dl.PopClip();
    }

    void DrawGraphic(const Graphic& g, const Shadow* shadow, const ui::NodeState& s) {
        Color color = g.EffectiveColor();
        // Kept apart from the group alpha, which the shadow multiplies in by itself. With graphic
        // and group both at 0.5, an opaque shadow ends at 0.25 rather than 0.125.
        const float graphicAlpha = color.a;
        color.a *= s.alpha;
        Rect bounds = MapBounds(s.space.toScreen, s.space.rect);
        if (g.graphicType() == Graphic::Type::Text) {
            // Text may run past its rect: cull with a margin.
            const float size = static_cast<const Text&>(g).fontSize * s.space.toScreen.ScaleY();
            // Adds one width plus one font size on each side: x 100, width 50 and size 20 give 30
            // to 220. Vertically the margin is one font size.
            bounds = {bounds.x - bounds.width - size, bounds.y - size, bounds.width * 3.0f + size * 2.0f,
                      bounds.height + size * 2.0f};
        }
        // Culling skips only this graphic. The children are still walked, since they may lie
        // outside its rect.
        if (!Visible(bounds, s)) return;
        if (shadow) {
            Color sc = shadow->effectColor;
            if (shadow->useGraphicAlpha) sc.a *= graphicAlpha;
            sc.a *= s.alpha;
            // The shadow goes into the list first so that the graphic covers it, and it is drawn
            // without the image's outline.
            if (sc.a > 0.0f) {
                if (g.graphicType() == Graphic::Type::Image)
                    DrawImage(dl, static_cast<const Image&>(g), s, sc, shadow->effectDistance, false);
                else
                    DrawText(dl, static_cast<const Text&>(g), s, sc, shadow->effectDistance);
            }
        }
        if (g.graphicType() == Graphic::Type::Image)
            DrawImage(dl, static_cast<const Image&>(g), s, color, {}, true);
        else
            DrawText(dl, static_cast<const Text&>(g), s, color, {});
    }
};

void DrawRange(DrawList& dl, size_t from, size_t to) {
    Scratch& sc = S();
    for (size_t i = from; i < to; ++i) UiRenderer::DrawCanvas(*sc.canvases[i], dl);
}

}  // namespace

void UiRenderer::DrawCanvas(const Canvas& canvas, DrawList& dl) {
    if (!canvas.IsVisibleNow()) return;
    DrawVisitor v{dl, {0.0f, 0.0f, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}};
    ui::WalkCanvas(canvas, *canvas.gameObject(), v);
    // Leaves no clip behind for the next canvas.
    dl.PopClip();
}

void UiRenderer::DrawWorldCanvases(DrawList& dl) {
    size_t firstScreen = 0;
    ui::CollectRootCanvases(S().canvases, firstScreen);
    DrawRange(dl, 0, firstScreen);
}

void UiRenderer::DrawScreenCanvases(DrawList& dl) {
    size_t firstScreen = 0;
    ui::CollectRootCanvases(S().canvases, firstScreen);
    DrawRange(dl, firstScreen, S().canvases.size());
}

}  // namespace engine
