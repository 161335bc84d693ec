/*
 * Answers a component's questions through its game object and tells the scene when the enabled
 * flag changes.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

// Needs an attached component; gameObject_ starts out null.
Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !IsDestroyPending();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The scene is told after the flag has changed; a component without a scene only stores it.
    if (gameObject_ && gameObject_->scene()) gameObject_->scene()->OnActivationChanged(gameObject_, gameObject_->activeInHierarchy());
}

}  // namespace engine
