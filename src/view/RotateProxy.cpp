#include "view/RotateProxy.h"

#include "platform/json/JsonFields.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

void RotateProxy::Update() {
    engine::Vector3 e = transform().localEulerAngles() + speed * engine::Time::deltaTime;
    // Kept within one turn so that hours of spinning lose no precision.
    e = {engine::Mathf::Repeat(e.x, 360.0f), engine::Mathf::Repeat(e.y, 360.0f), engine::Mathf::Repeat(e.z, 360.0f)};
    transform().SetLocalEulerAngles(e);
}

void RotateProxy::LoadFields(const nlohmann::json& fields) { speed = engine::jsonf::Vec3(fields, "speed", speed); }
