/*
 * Simulates particle effects and turns them into quads or discs. Play() arms a cycle; StepAll()
 * then takes each enabled system through Simulate(), which ages and moves the live particles,
 * emits new ones and ends the effect once emission is over and none are left. Drawing takes two
 * passes: PrepareDraw() projects the centres into screen_, and Draw() pairs them with the
 * particles by index, so the particles must not be reordered between the two.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/core/Prefetch.h"
#include "platform/math/Mathf.h"
#include "platform/render/DrawList.h"
#include "platform/render/ParticleStoppedListener.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShapeMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
// Never destroyed: at exit the scene is torn down after the other statics,
// and its components still leave the registry as they are disabled.
JoinOrderList<ParticleSystem>& Registry() {
    static auto* r = new JoinOrderList<ParticleSystem>();
    return *r;
}

// A number gives [n, n]; [a, b] gives the range.
Vector2 RangeOf(const nlohmann::json& j, std::string_view key, Vector2 def) {
    const auto* m = jsonf::Member(j, key);
    if (!m) return def;
    if (m->is_number()) {
        const float v = m->get<float>();
        return {v, v};
    }
    Vector3 v;
    // The pair goes through the vector parser and its z is dropped; a value the parser rejects
    // leaves the default.
    return jsonf::ParseVector3(*m, v) ? Vector2{v.x, v.y} : def;
}
}  // namespace

void ParticleSystem::Play() {
    if (playing_ && emitting_) return;
    // Reseeds only from a full stop. Play() after Stop(), while particles are still flying, begins
    // a new cycle but keeps those particles and continues the same random sequence.
    if (!playing_) rng_.Reseed(randomSeed != 0 ? randomSeed : ParticleRandom::NextSeed());
    // Room for all it may hold, and for their projections when drawn.
    const size_t most = static_cast<size_t>(std::max(maxParticles, 0));
    if (particles_.capacity() < most) particles_.reserve(most);
    if (screen_.capacity() < most) screen_.reserve(most);
    playing_ = true;
    emitting_ = true;
    burstPending_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
}

// playing_ stays set even when the particles are cleared: the next Simulate() finds nothing left
// and raises the stopped notification from there, not from inside this call.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    burstPending_ = false;
    if (clear) particles_.clear();
}

Vector3 ParticleSystem::RandomDirection() {
    // A uniform height plus a uniform angle spreads directions evenly over the sphere, without
    // crowding at the poles. r is the ring's radius at that height: z = 0.6 gives 0.8. The max()
    // keeps rounding from handing sqrt a negative number.
    const float z = rng_.Range(-1.0f, 1.0f);
    const float phi = rng_.Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || !gameObject()) return;
    const Vector3 origin = transform().position();
    const size_t cap = static_cast<size_t>(std::max(maxParticles, 0));
    // Births beyond the cap are dropped, not saved for later.
    for (int k = 0; k < count && particles_.size() < cap; ++k) {
        const Vector3 dir = RandomDirection();
        Particle p;
        // cbrt spreads the births evenly through the sphere's volume.
        p.position = shapeRadius > 0.0f ? origin + dir * (shapeRadius * std::cbrt(rng_.Value())) : origin;
        // Uses the same direction as the birth offset, so particles fly outwards. The order of the
        // random draws is part of what a fixed seed reproduces; reordering them changes every
        // seeded effect.
        p.velocity = dir * rng_.Range(startSpeed.x, startSpeed.y) + velocity;
        // The floor keeps age / lifetime in Draw() from dividing by zero.
        p.lifetime = std::max(rng_.Range(lifetime.x, lifetime.y), 1e-4f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!playing_) return;
    // Besides stopping time from running backwards, this keeps the upper bound of the clamp below
    // from falling under its lower bound of zero.
    dt = std::max(dt, 0.0f);

    // Live particles move before new ones are emitted, so a newborn is first drawn at its birth
    // place with age 0. After a removal i stays put, because the particle swapped in from the back
    // has not been advanced yet.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            particles_[i] = particles_.back();  // order does not matter: all are drawn alike
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    if (emitting_) {
        if (burstPending_) {
            burstPending_ = false;
            Emit(burstCount);
        }
        // The floor gives fmod below a divisor above zero when a looping effect has no duration.
        const float cycle = loop ? std::max(duration, 0.01f) : duration;
        // A one-shot effect emits only for what is left of its duration: at time 0.9 of 1.0, a
        // step of 0.25 counts as 0.1, so a long last frame adds no extra particles.
        const float emitDt = loop ? dt : std::clamp(cycle - time_, 0.0f, dt);
        // The fraction is carried over so that low rates still emit: 30 per second at 60 steps per
        // second adds 0.5 a step, one particle every second step.
        emitCarry_ += emissionRate * emitDt;
        if (emitCarry_ >= 1.0f) {
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        time_ += dt;
        if (time_ >= cycle) {
            if (loop) {
                // Keeps the overshoot so that cycles do not drift: 1.2 in a cycle of 1.0 goes on
                // from 0.2. The burst armed here goes out in the next Simulate(), and a step
                // spanning several cycles still arms just one.
                time_ = std::fmod(time_, cycle);
                burstPending_ = true;
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
    }

    // Tested after emission, so a burst with zero duration still lives out its particles. playing_
    // is cleared before the listeners run, so one that calls Play() gets a proper restart.
    if (!emitting_ && particles_.empty()) {
        playing_ = false;
        NotifyStopped();
    }
}

void ParticleSystem::NotifyStopped() {
    GameObject* go = gameObject();
    if (!go) return;
    // By index: a listener may add components to the object.
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyPending()) continue;
        if (auto* l = dynamic_cast<IParticleStoppedListener*>(c)) l->OnParticleSystemStopped();
    }
}

void ParticleSystem::StepAll() {
    // A listener may enable, disable or create effects: walk a copy, and
    // re-check each one when its turn comes. Components are freed only at
    // the end of the frame, so the copied pointers stay valid meanwhile.
    const std::vector<ParticleSystem*>& batch = Registry().Snapshot();
    const size_t n = batch.size();
    // Each system is fetched sixteen places ahead, so that reading its particle pointer eight
    // places ahead is less likely to stall.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        // Systems a few steps ahead, then their objects and particles, so
        // that the misses of scattered effects overlap.
        if (i + 2 * kAhead < n) Prefetch(batch[i + 2 * kAhead], sizeof(ParticleSystem));
        if (i + kAhead < n) {
            Prefetch(batch[i + kAhead]->particles_.data());
        }
        ParticleSystem* ps = batch[i];
        if (!ps->StillSwitchedOn()) continue;
        ps->Simulate(ps->unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
    }
}

void ParticleSystem::OnEnable() {
    Registry().Join(this, listSlot_);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // Leaving the list also makes StillSwitchedOn() false, so a system that a listener disables
    // during StepAll() is skipped if its turn has not yet come.
    Registry().Leave(listSlot_);
    particles_.clear();
    playing_ = emitting_ = burstPending_ = false;
}

bool ParticleSystem::PrepareDraw(const RenderView& view, RenderBounds& bounds) {
    if (particles_.empty() || FinalColor().a <= 0.0f) return false;
    screen_.clear();
    BoundsBuilder bb;
    // Sizes are interpolated between the two ends, so the larger one bounds every particle
    // whatever its age.
    const float maxHalf = std::max(std::fabs(startSize), std::fabs(endSize)) * view.pixelsPerUnit * 0.5f;
    for (const Particle& p : particles_) {
        const Vector3 s = view.WorldToScreen(p.position);
        screen_.push_back(s);
        bb.Add(s, maxHalf);
    }
    bb.Write(bounds);
    // The whole effect gets a single depth, that of its object, however far its particles have
    // flown.
    bounds.depth = view.WorldToScreen(transform().position()).z;
    return true;
}

void ParticleSystem::Draw(const RenderView& view, DrawList& out) {
    const Color tint = FinalColor();
    const Sprite* sprite = MaterialSprite();
    int drawn = 0;
    for (size_t i = 0; i < particles_.size() && i < screen_.size(); ++i) {
        const Particle& p = particles_[i];
        // Stays below 1, because Simulate() removes a particle as soon as its age reaches its
        // lifetime.
        const float t = p.age / p.lifetime;
        const float half = Mathf::Lerp(startSize, endSize, t) * view.pixelsPerUnit * 0.5f;
        const Color c = Color::Lerp(startColor, endColor, t) * tint;
        // Written as a negation so that a NaN size is skipped too.
        if (!(half > 0.0f) || c.a <= 0.0f) continue;
        const Vector2 s = screen_[i].xy();
        // A material sprite takes precedence over particleShape.
        if (sprite || particleShape == ParticleShape::Quad) {
            out.AddQuad(s + Vector2{-half, -half}, s + Vector2{half, -half}, s + Vector2{half, half},
                        s + Vector2{-half, half}, c, sprite);
        } else {
            const auto& circle = shapemesh::UnitCircle(shapemesh::AutoSegments(half));
            const uint32_t b = out.BeginTriangles(nullptr);
            const Color32 c32 = Color32::From(c);
            for (Vector2 u : circle) out.AddVertex(s + u * half, c32);
            // A fan of triangles around the circle's first point: 8 points give 6 triangles. b is
            // the index of that point, which is why BeginTriangles() must come before the vertices
            // are added.
            for (uint32_t k = 1; k + 1 < circle.size(); ++k) {
                out.AddIndex(b);
                out.AddIndex(b + k);
                out.AddIndex(b + k + 1);
            }
        }
        ++drawn;
    }
    RenderStats::Last().particlesDrawn += drawn;
}

void ParticleSystem::LoadFields(const nlohmann::json& j) {
    Renderer::LoadFields(j);
    duration = jsonf::Float(j, "duration", duration);
    loop = jsonf::Bool(j, "loop", loop);
    burstCount = jsonf::Int(j, "burstCount", burstCount);
    emissionRate = jsonf::Float(j, "emissionRate", emissionRate);
    lifetime = RangeOf(j, "lifetime", lifetime);
    startSpeed = RangeOf(j, "startSpeed", startSpeed);
    startSize = jsonf::Float(j, "startSize", startSize);
    // Giving only startSize means a constant size: 0.2 alone sets both ends to 0.2. The colours
    // below follow the same rule.
    endSize = jsonf::Float(j, "endSize", jsonf::Member(j, "startSize") ? startSize : endSize);
    startColor = jsonf::ColorOf(j, "startColor", startColor);
    endColor = jsonf::ColorOf(j, "endColor", jsonf::Member(j, "startColor") ? startColor : endColor);
    // A plain number is a downward pull, so 9.8 becomes (0, -9.8, 0) and a negative one pushes up;
    // a vector is taken with its signs as written.
    if (const auto* g = jsonf::Member(j, "gravity"); g && g->is_number())
        gravity = {0.0f, -g->get<float>(), 0.0f};
    else
        gravity = jsonf::Vec3(j, "gravity", gravity);
    velocity = jsonf::Vec3(j, "velocity", velocity);
    shapeRadius = jsonf::Float(j, "shapeRadius", shapeRadius);
    playOnAwake = jsonf::Bool(j, "playOnAwake", playOnAwake);
    unscaledTime = jsonf::Bool(j, "unscaledTime", unscaledTime);
    maxParticles = jsonf::Int(j, "maxParticles", maxParticles);
    const std::string shape = jsonf::String(j, "particleShape", "");
    // Any other name leaves the shape as it was.
    if (shape == "Quad") particleShape = ParticleShape::Quad;
    else if (shape == "Circle") particleShape = ParticleShape::Circle;
    // Read as a double, which holds every 32-bit seed exactly; a float would round large ones.
    randomSeed = static_cast<uint32_t>(jsonf::Double(j, "randomSeed", randomSeed));
}

}  // namespace engine
