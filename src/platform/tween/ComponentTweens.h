// Tweens on engine components other than Transform: the camera's
// orthographic size (zoom glides) and a CanvasGroup's alpha (window fades).
// Both stop silently when their component is destroyed.
#pragma once
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

inline Tweener DOOrthoSize(Camera& c, float end, float duration) {
    return Tweens::ToField(c.orthographicSize, end, duration, &c, c.AliveToken());
}

inline Tweener DOFade(CanvasGroup& g, float end, float duration) {
    return Tweens::To([&g] { return g.alpha(); }, [&g](float a) { g.SetAlpha(a); }, end, duration, &g,
                      g.AliveToken());
}

}  // namespace engine
