// Implemented by components that want to hear when the ParticleSystem on
// their object has finished: emission ended (duration over, or Stop()) and
// the last particle died. Pooled effects use it to return themselves.
#pragma once

namespace engine {

class IParticleStoppedListener {
public:
    virtual ~IParticleStoppedListener() = default;
    virtual void OnParticleSystemStopped() = 0;
};

}  // namespace engine
