// The tweening library: animate a value from what it is when the tween
// starts to an end value over a duration (or at a speed), with easing,
// delay, loops and callbacks, on game time or unscaled time.
//
// Generic values (float, Vector2, Vector3, Color) go through a getter and a
// setter; other modules add their one-liners on top, e.g.
//   Tweener DOOrthoSize(Camera& c, float end, float d) {
//       return Tweens::ToField(c.orthographicSize, end, d, &c, c.AliveToken()); }
//   Tweener DOFade(CanvasGroup& g, float end, float d) {
//       return Tweens::To([&g] { return g.alpha(); }, [&g](float a) { g.SetAlpha(a); },
//                         end, d, &g, g.AliveToken()); }
// Passing the object's AliveToken() makes the tween stop silently (no setter
// call, no OnComplete) once the object is destroyed.
//
// Transform tweens below use the Transform as their target (DOKill(t) or
// Tweens::Kill(&t) stops them) and its GameObject's liveness token.
// Timing and callback rules: see TweenManager.h.
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Ease.h"
#include "platform/tween/PathCurve.h"
#include "platform/tween/Tweener.h"

namespace engine {

class Transform;

namespace Tweens {

Tweener To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
           const void* target = nullptr, std::weak_ptr<bool> alive = {});
Tweener To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration,
           const void* target = nullptr, std::weak_ptr<bool> alive = {});
Tweener To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration,
           const void* target = nullptr, std::weak_ptr<bool> alive = {});
Tweener To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration,
           const void* target = nullptr, std::weak_ptr<bool> alive = {});
// A plain float field; `field` must outlive the tween or `alive` must guard it.
Tweener ToField(float& field, float end, float duration, const void* target = nullptr,
                std::weak_ptr<bool> alive = {});

// Every tween on `target` (completed first when asked); returns how many.
int Kill(const void* target, bool complete = false);
int KillAll();
bool IsTweening(const void* target);
int ActiveCount();

}  // namespace Tweens

// World position.
Tweener DOMove(Transform& t, Vector3 end, float duration);
Tweener DOLocalMove(Transform& t, Vector3 end, float duration);
// Local scale.
Tweener DOScale(Transform& t, Vector3 end, float duration);
Tweener DOScale(Transform& t, float uniformEnd, float duration);
// Euler degrees, each axis the short way round; world or local.
Tweener DORotate(Transform& t, Vector3 eulerEnd, float duration);
Tweener DOLocalRotate(Transform& t, Vector3 eulerEnd, float duration);
// Turns to face `worldPoint` (direction measured when the tween starts).
Tweener DOLookAt(Transform& t, Vector3 worldPoint, float duration, Vector3 up = Vector3::Up());
// Along a path from the current position through `waypoints` (world or local
// space). Speed-based: units per second along the curve. SetLookAhead makes
// the object face along the path.
Tweener DOPath(Transform& t, std::vector<Vector3> waypoints, float duration,
               PathType type = PathType::CatmullRom);
// The local one copies the points into storage kept from ended path tweens.
Tweener DOLocalPath(Transform& t, std::span<const Vector3> waypoints, float duration,
                    PathType type = PathType::CatmullRom);
// Makes room, once, for `tweens` local path tweens of up to `points` points
// alive together, so that starting them later allocates nothing.
void ReserveLocalPaths(size_t tweens, size_t points);
// Kills the transform's tweens; returns how many.
int DOKill(Transform& t, bool complete = false);

}  // namespace engine
