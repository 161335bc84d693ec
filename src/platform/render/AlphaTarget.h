// Something whose opacity an Animator's "alpha" track drives. The Animator
// calls it on every component of its object and of the object's children that
// implements it (world renderers here; a UI CanvasGroup can implement it too),
// and sets it back to 1 when the Animator is disabled.
#pragma once

namespace engine {

class IAlphaTarget {
public:
    virtual ~IAlphaTarget() = default;
    virtual void OnAnimatorAlpha(float alpha) = 0;
};

}  // namespace engine
