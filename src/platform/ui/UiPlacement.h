// Where UI elements land on the screen: the placement of root canvases and
// the step from a parent's placement to a child's. Shared by RectTransform,
// the canvas renderer and the event system.
#pragma once
#include "platform/ui/UiGeometry.h"

namespace engine {

class Canvas;
class GameObject;
class RectTransform;
class Transform;

namespace ui {

// Placement of a root canvas. False when it cannot be seen now (world space
// without a main camera); `out` then holds the canvas in raw world x, y.
bool CanvasRootSpace(const Canvas& canvas, UiSpace& out);
// Placement of an object inside its parent's placement; rt == nullptr makes
// it a plain container that keeps the parent's rect.
void ChildSpace(const RectTransform* rt, const Transform& tr, const UiSpace& parent, UiSpace& out);
// Placement of any object, from its root canvas down. Outside every canvas,
// the screen in pixels is the parent.
UiSpace ComputeSpace(const GameObject& go);
// The screen in pixels as a parent placement.
UiSpace ScreenSpace();
// Top-most Canvas at or above `go` (enabled or not), or nullptr.
Canvas* RootCanvasOf(const GameObject& go);

}  // namespace ui
}  // namespace engine
