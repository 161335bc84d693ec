// Pointer dispatch for the UI: finds the top-most raycast target under the
// pointer and turns presses and releases into button clicks, drags and the
// mouse wheel into scrolling.
//
// Call Process() once a frame from the backend right after feeding Input and
// before Engine::Step, so that clicks run before the game's Update reads
// input and IsPointerOverUI() already answers for this frame. The pointer is
// mouse button 0 and the mouse position (backends report the primary touch
// as the mouse).
//
// Hit order: the last thing drawn on top wins -- screen canvases above
// world-space ones, higher sortingOrder above lower, later siblings above
// earlier ones and children above their parents. Only enabled Graphics with
// raycastTarget count, on active objects, outside CanvasGroups with
// blocksRaycasts = false and inside any clipping viewport.
#pragma once
#include <functional>

#include "platform/math/Vector2.h"

namespace engine {

class Button;
class GameObject;
class RectTransform;
class ScrollRect;

class EventSystem {
public:
    // Pixels the pointer must travel before a press over a scroll view becomes a drag.
    static inline float dragThreshold = 10.0f;

    static void Process();

    // The object of the top-most raycast target at the screen point, or nullptr.
    static GameObject* HitTest(Vector2 screenPos);
    // The pointer is over a raycast target (input for the map ignores it
    // then). Answered once per frame and pointer position.
    static bool IsPointerOverUI();
    // Active, on a canvas that can be seen, not squashed to nothing, not
    // faded out by its CanvasGroups, and overlapping the screen and any
    // clipping viewport above it.
    static bool IsOnScreen(const RectTransform& rt);
    // Active, interactable, on screen, and the top-most hit at its centre
    // belongs to this button (it or a child of it without a button of its own).
    static bool IsClickable(Button& button);
    // Press and release at the button's centre through the normal dispatch:
    // whatever is on top there gets them.
    static void Tap(Button& button);

    // The dispatch itself (Process() feeds these from Input).
    static void PointerDown(Vector2 screenPos);
    static void PointerMove(Vector2 screenPos);
    static void PointerUp(Vector2 screenPos);
    static void Wheel(Vector2 screenPos, float steps);

    // The button a click on `hit` goes to: the nearest enabled Button at or above it.
    static Button* ButtonOf(GameObject* hit);
    // The button is held down and the pointer is over it.
    static bool IsPressing(const Button* button);
    static bool IsDragging();

    // Runs for every click the dispatch delivers, just before the button's
    // listeners (the game's tap sound); Button::Click() from code does not
    // call it. Kept across Reset(); an empty function removes it.
    static void SetClickObserver(std::function<void(Button&)> observer);

    // Drops the pointer state (Engine::Reset calls it).
    static void Reset();
};

}  // namespace engine
