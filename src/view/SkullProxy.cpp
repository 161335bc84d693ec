/*
 * StartCount arms a countdown that Update runs, and the end of the shrinking tween recycles the
 * object, so each reuse has to call StartCount again.
 */
#include "view/SkullProxy.h"

#include "core/ObjectPool.h"
#include "platform/json/JsonFields.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

void SkullProxy::StartCount() {
    transform().SetLocalScale({0, 0, 0});
    engine::DOScale(transform(), 1.0f, SCALE_TIME);
    // The pop-in counts towards the stay: with `duration` 10 the shrink starts about 10 seconds
    // from here and the pool gets the object about 0.2 seconds later.
    timer = 0.0f;
    canCount = true;
}

void SkullProxy::Update() {
    if (!canCount) return;
    timer += engine::Time::deltaTime;
    if (timer < duration) return;
    // Disarmed before the shrink starts, so later frames cannot start a second tween or recycle
    // the object twice.
    canCount = false;
    timer = 0.0f;
    engine::DOScale(transform(), 0.0f, SCALE_TIME).OnComplete([this] {
        ObjectPool::Instance().Recycle(gameObject(), true);
    });
}

void SkullProxy::LoadFields(const nlohmann::json& fields) { duration = engine::jsonf::Float(fields, "duration", duration); }
