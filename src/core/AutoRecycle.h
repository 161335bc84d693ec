// Put on pooled particle effects: when the effect has finished, the object
// goes back to the pool (under the pool node).
#pragma once
#include "platform/render/ParticleStoppedListener.h"
#include "platform/scene/Component.h"

class AutoRecycle : public engine::Component, public engine::IParticleStoppedListener {
    AR_COMPONENT(AutoRecycle)
public:
    void OnParticleSystemStopped() override;
};
