// A small procedural effect (income sparkle, explosion, upgrade burst): a
// burst and/or a steady stream of particles from a sphere around the object,
// flying straight under a constant acceleration, sized and coloured over
// their life, drawn as camera-facing quads or discs (or the material's sprite).
//
// Particles live in world space: moving the object moves where new ones are
// born, not the ones already flying. The particle step runs every frame in
// FramePhase::AfterUpdate at order 40, after physics contacts (30), so an
// effect started by a collision emits in that same frame.
//
// When emission has ended (a one-shot effect's duration is over, or Stop())
// and the last particle has died, the system stops and raises the stopped
// notification once: OnParticleSystemStopped() on every component of its own
// object that implements IParticleStoppedListener. A looping effect emits
// until Stop(). Disabling the object clears it without a notification;
// enabling it again plays it again when playOnAwake is set.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/ParticleRandom.h"
#include "platform/core/JoinOrderList.h"
#include "platform/render/Renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
    AR_COMPONENT(ParticleSystem)
public:
    enum class ParticleShape { Quad, Circle };
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    float duration = 1.0f;        // seconds of emission per cycle
    bool loop = false;
    int burstCount = 0;           // emitted at the start of every cycle
    float emissionRate = 0.0f;    // particles per second while emitting
    Vector2 lifetime{1.0f, 1.0f}; // seconds, random between x and y
    Vector2 startSpeed{1.0f, 1.0f};
    float startSize = 0.5f;       // world units
    float endSize = 0.5f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    Vector3 gravity{};            // world units / s^2 (prefab: a number pulls down -y)
    Vector3 velocity{};           // added to every particle's start velocity
    float shapeRadius = 0.0f;     // born inside this sphere, flying outwards
    bool playOnAwake = true;
    bool unscaledTime = false;
    int maxParticles = 256;
    ParticleShape particleShape = ParticleShape::Circle;
    uint32_t randomSeed = 0;      // 0: a fresh seed from ParticleRandom at each start

    // Starts (or restarts after it ended) emission from the beginning of a cycle;
    // no effect while it is emitting.
    void Play();
    // Ends emission; live particles finish their life unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits now, at most up to maxParticles.
    void Emit(int count);
    // Advances the effect by dt seconds (the frame step calls it).
    void Simulate(float dt);

    // Playing from Play() until it has stopped (emission over, no particles).
    bool isPlaying() const { return playing_; }
    bool isStopped() const { return !playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    // The frame step: every enabled system on an active object.
    static void StepAll();

    bool PrepareDraw(const RenderView& view, RenderBounds& bounds) override;
    void Draw(const RenderView& view, DrawList& out) override;
    void LoadFields(const nlohmann::json& j) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void NotifyStopped();
    Vector3 RandomDirection();

    std::vector<Particle> particles_;
    std::vector<Vector3> screen_;  // projected particle centres of this frame
    XorShift32 rng_;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstPending_ = false;
    ListSlot listSlot_;  // place in the frame step's list
    // Still on the list and not being destroyed: the same as
    // IsActiveAndEnabled() for one taken from the list at the start of the
    // step (a switched-off one leaves it at once, a destroyed one only at the
    // end of the frame), without reading the object.
    bool StillSwitchedOn() const { return listSlot_.InList() && !IsDestroyPending(); }
};

}  // namespace engine
