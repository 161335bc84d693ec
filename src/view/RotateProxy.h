// Keeps its object spinning: each frame its local rotation angles grow by
// `speed` degrees per second about each axis (radar dishes, fans).
#pragma once
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

class RotateProxy : public engine::Component {
    AR_COMPONENT(RotateProxy)
public:
    void Update() override;
    // "speed": [x, y, z] degrees per second.
    void LoadFields(const nlohmann::json& fields) override;

    engine::Vector3 speed;
};
