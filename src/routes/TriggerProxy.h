// Tap relay on an airport object: a press and a release of the primary
// button, both over this object's collider, raise `triggerClick`. A press or
// release that lands on the screen's own UI (a window, its dimming mask, a
// HUD button) belongs to that UI and is no tap on the airport behind it.
#pragma once
#include "platform/math/Vector2.h"
#include "platform/scene/Component.h"
#include "world/ModelEvent.h"

class TriggerProxy : public engine::Component {
    AR_COMPONENT(TriggerProxy)
public:
    TriggerProxy() = default;
    // A copy (an airport made from the template) listens to nobody yet.
    TriggerProxy(const TriggerProxy& other) : engine::Component(other) {}
    TriggerProxy& operator=(const TriggerProxy&) = delete;

    void Update() override;
    void OnDisable() override { m_pressed = false; }

    // Whether the ray from the main camera through `screen` first meets this
    // object's collider (on this object's layer).
    bool IsUnderPointer(engine::Vector2 screen) const;

    ModelEvent<> triggerClick;

private:
    bool m_pressed = false;
};
