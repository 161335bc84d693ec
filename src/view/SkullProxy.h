// The skull marker over a crash: pops in, stays `duration` seconds, shrinks
// away and returns itself to the pool.
#pragma once
#include "platform/scene/Component.h"

class SkullProxy : public engine::Component {
    AR_COMPONENT(SkullProxy)
public:
    static constexpr float SCALE_TIME = 0.2f;

    // Pops the marker in and starts its countdown afresh.
    void StartCount();
    void Update() override;
    // "duration" (seconds).
    void LoadFields(const nlohmann::json& fields) override;

    bool canCount = false;
    float duration = 10.0f;
    float timer = 0.0f;
};
