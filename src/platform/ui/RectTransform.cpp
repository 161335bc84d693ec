/*
 * Reads and edits a UI element's placement from its anchors, pivot, size delta and position. Rect
 * and screen queries request a UiSpace on each call and store nothing here, so they follow changes
 * in the hierarchy. The position is held by the transform; the size setter solves for sizeDelta
 * alone, the offset setters for sizeDelta and position together.
 */
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiPlacement.h"

namespace engine {

Vector2 RectTransform::anchoredPosition() const { return transform().localPosition().xy(); }

void RectTransform::SetAnchoredPosition(Vector2 p) {
    // Layout owns only x and y, so the present depth is carried over.
    const float z = transform().localPosition().z;
    transform().SetLocalPosition({p.x, p.y, z});
}

UiSpace RectTransform::ComputeSpace() const { return ui::ComputeSpace(*gameObject()); }

Rect RectTransform::rect() const { return ComputeSpace().rect; }

Vector2 RectTransform::size() const {
    const Rect r = rect();
    return {r.width, r.height};
}

Rect RectTransform::GetScreenRect() const {
    const UiSpace s = ComputeSpace();
    return MapBounds(s.toScreen, s.rect);
}

void RectTransform::GetScreenCorners(Vector2 (&out)[4]) const {
    const UiSpace s = ComputeSpace();
    MapCorners(s.toScreen, s.rect, out);
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    const UiSpace s = ComputeSpace();
    Affine2D inv;
    if (!s.toScreen.Inverse(inv)) return false;
    local = inv.Apply(screen);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    const UiSpace s = ComputeSpace();
    Affine2D inv;
    return s.toScreen.Inverse(inv) && s.rect.Contains(inv.Apply(screen));
}

// The anchors' span already supplies part of the length and sizeDelta the rest: in a parent 800
// wide with anchors at 0.25 and 0.75, a width of 500 gives sizeDelta.x = 500 - 400 = 100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float sz) {
    const GameObject* parent = gameObject()->parentObject();
    const UiSpace ps = parent ? ui::ComputeSpace(*parent) : ui::ScreenSpace();
    if (axis == Axis::Horizontal)
        sizeDelta.x = sz - ps.rect.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = sz - ps.rect.height * (anchorMax.y - anchorMin.y);
}

Vector2 RectTransform::offsetMin() const {
    const Vector2 p = anchoredPosition();
    return {p.x - sizeDelta.x * pivot.x, p.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    const Vector2 p = anchoredPosition();
    return {p.x + sizeDelta.x * (1.0f - pivot.x), p.y + sizeDelta.y * (1.0f - pivot.y)};
}

// Shrinks the size by the corner's move and shifts the pivot so that offsetMax stays put. With
// position 10, size 100 and pivot 0.5 the offsets are -40 and 60; setting -20 gives size 80 and
// position 20, still ending at 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 d = v - offsetMin();
    sizeDelta -= d;
    const Vector2 p = anchoredPosition();
    SetAnchoredPosition({p.x + d.x * (1.0f - pivot.x), p.y + d.y * (1.0f - pivot.y)});
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 d = v - offsetMax();
    sizeDelta += d;
    const Vector2 p = anchoredPosition();
    SetAnchoredPosition({p.x + d.x * pivot.x, p.y + d.y * pivot.y});
}

Canvas* RectTransform::canvas() const { return gameObject() ? ui::RootCanvasOf(*gameObject()) : nullptr; }

void RectTransform::LoadFields(const nlohmann::json& j) {
    anchorMin = jsonf::Vec2(j, "anchorMin", anchorMin);
    anchorMax = jsonf::Vec2(j, "anchorMax", anchorMax);
    pivot = jsonf::Vec2(j, "pivot", pivot);
    sizeDelta = jsonf::Vec2(j, "sizeDelta", sizeDelta);
    safeArea = jsonf::Bool(j, "safeArea", safeArea);
    if (!gameObject()) return;  // the position lives in the transform
    if (jsonf::Member(j, "anchoredPosition")) SetAnchoredPosition(jsonf::Vec2(j, "anchoredPosition", anchoredPosition()));
    // The offsets come last because they are solved from the pivot, size and position read above;
    // each setter keeps the opposite corner, so both can be given.
    if (jsonf::Member(j, "offsetMin")) SetOffsetMin(jsonf::Vec2(j, "offsetMin", offsetMin()));
    if (jsonf::Member(j, "offsetMax")) SetOffsetMax(jsonf::Vec2(j, "offsetMax", offsetMax()));
}

}  // namespace engine
