// A billboard: while active, its object takes the main camera's world
// rotation every frame, so flat panels always face the viewer.
#pragma once
#include "platform/scene/Component.h"

class LookAtCamera : public engine::Component {
    AR_COMPONENT(LookAtCamera)
public:
    void Update() override;
};
