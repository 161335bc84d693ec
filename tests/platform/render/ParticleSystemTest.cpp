/*
 * Steps particle effects through engine frames and checks emission, lifetimes, motion, drawing and
 * the notification sent when an effect stops. Effects are made on their own objects with listener
 * components beside them, which count or log the stops. Most tests change an effect's fields
 * before the first frame, because that is when the burst is born. Random values come from one
 * shared generator, which the repeatability test seeds itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/ParticleRandom.h"
#include "platform/render/ParticleStoppedListener.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderStats.h"
#include "platform/time/Time.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {
struct StopCounter : Component, IParticleStoppedListener {
    AR_COMPONENT(StopCounter)
public:
    int stops = 0;
    // Negative until the first stop, as engine time does not run below zero.
    double lastStopTime = -1.0;
    void OnParticleSystemStopped() override {
        ++stops;
        lastStopTime = Time::time;
    }
};

// Like a pooled effect: puts itself away when its particles are done.
struct Recycler : Component, IParticleStoppedListener {
    AR_COMPONENT(Recycler)
public:
    // Deactivates the object from inside the notification, while the frame is still being
    // processed and other effects may have yet to run.
    void OnParticleSystemStopped() override { gameObject()->SetActive(false); }
};

// Writes its object's name into a shared log when its effect stops.
struct StopLog : Component, IParticleStoppedListener {
    AR_COMPONENT(StopLog)
public:
    std::vector<std::string>* log = nullptr;
    void OnParticleSystemStopped() override {
        if (log) log->push_back(gameObject()->name());
    }
};

constexpr float kDt = 0.05f;

struct ParticleTest : RenderFixture {
    // The counter sits on the effect's own object, where the stop notification is delivered.
    ParticleSystem* MakeFx(const char* name = "Fx") {
        auto* fx = Add<ParticleSystem>(name);
        fx->gameObject()->AddComponent<StopCounter>();
        return fx;
    }
    StopCounter* Counter(ParticleSystem* fx) { return fx->gameObject()->GetComponent<StopCounter>(); }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(dt);
    }
};
}  // namespace

TEST_F(ParticleTest, BurstLivesItsLifetimeThenStopsAndNotifiesOnce) {
    struct Case {
        int burst;
        float life;
    } cases[] = {{10, 0.98f}, {1, 0.29f}, {40, 0.52f}};  // not whole frames, so no rounding at the edge
    for (const Case& c : cases) {
        Engine::Get().Reset();
        auto* fx = MakeFx();
        fx->playOnAwake = false;
        fx->burstCount = c.burst;
        // Equal ends of the range give every particle the same lifetime, so the whole burst dies
        // in one frame.
        fx->lifetime = {c.life, c.life};
        fx->duration = 0.2f;
        fx->Play();
        Frames(1);  // the burst is born in the first frame after Play
        EXPECT_EQ(fx->particleCount(), c.burst);
        // For 0.98 s this is ceil(19.6) = 20. Born in frame 1 at age 0, the burst is 0.95 s old
        // after 19 more frames and still alive; the next frame takes it to 1.0 s and removes it.
        const int lifeFrames = static_cast<int>(std::ceil(c.life / kDt));
        Frames(lifeFrames - 1);
        EXPECT_EQ(fx->particleCount(), c.burst) << "still alive just before the end of their life";
        EXPECT_TRUE(fx->isPlaying());
        EXPECT_EQ(Counter(fx)->stops, 0);
        Frames(1);
        EXPECT_EQ(fx->particleCount(), 0);
        EXPECT_TRUE(fx->isStopped());
        EXPECT_EQ(Counter(fx)->stops, 1);
        Frames(20);
        EXPECT_EQ(Counter(fx)->stops, 1) << "the notification comes exactly once";
    }
}

TEST_F(ParticleTest, StopsOnlyWhenTheLongestLivedParticleDies) {
    auto* fx = MakeFx();
    fx->playOnAwake = false;
    fx->burstCount = 30;
    fx->lifetime = {0.2f, 1.5f};
    fx->duration = 0.1f;
    fx->Play();
    Frames(1);
    ASSERT_EQ(fx->particleCount(), 30);
    float longest = 0.0f, shortest = 10.0f;
    for (const auto& p : fx->particles()) {
        longest = std::max(longest, p.lifetime);
        shortest = std::min(shortest, p.lifetime);
    }
    // Without a real spread of lifetimes the test could not tell waiting for the longest particle
    // from waiting for the shortest.
    ASSERT_LT(shortest, longest);
    const double born = Time::time;
    // 2 s, longer than the 1.5 s that a particle can live.
    Frames(40);
    ASSERT_EQ(Counter(fx)->stops, 1);
    EXPECT_GE(Counter(fx)->lastStopTime - born, longest - 1e-4);
    // Death is noticed only when a frame is stepped, so the stop can come up to one frame late.
    EXPECT_LT(Counter(fx)->lastStopTime - born, longest + kDt + 1e-4);
}

TEST_F(ParticleTest, LoopingEffectNeverStopsUntilStop) {
    constexpr float dt = 0.0625f;  // exact in binary: four frames per 0.25 s cycle
    auto* fx = MakeFx();
    fx->loop = true;
    fx->duration = 0.25f;
    fx->burstCount = 3;
    fx->lifetime = {0.1f, 0.1f};  // each burst dies long before the next
    Frames(200, dt);              // 12.5 s
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(Counter(fx)->stops, 0);
    int emptyFrames = 0, bursts = 0, last = 0;
    // 20 frames of 0.0625 s make 1.25 s, which is five cycles.
    for (int i = 0; i < 20; ++i) {
        Frames(1, dt);
        if (fx->particleCount() == 0) ++emptyFrames;
        // The count can rise only when a burst is born, since the previous one is gone by then.
        if (fx->particleCount() > last) ++bursts;
        last = fx->particleCount();
    }
    EXPECT_GT(emptyFrames, 0) << "particles died between bursts without stopping the effect";
    EXPECT_EQ(bursts, 5) << "one burst per 0.25 s cycle";
    EXPECT_EQ(Counter(fx)->stops, 0);

    fx->Stop();
    // Leaves the last particles time to die, after which the loop must neither emit nor notify
    // again.
    Frames(10);
    EXPECT_TRUE(fx->isStopped());
    EXPECT_EQ(Counter(fx)->stops, 1);
    Frames(10);
    EXPECT_EQ(Counter(fx)->stops, 1);
    EXPECT_EQ(fx->particleCount(), 0);
}

TEST_F(ParticleTest, EmissionRateOverTheDuration) {
    auto* fx = MakeFx();
    fx->emissionRate = 40.0f;
    fx->duration = 1.0f;
    // Longer than the test runs before the clearing stop, so no death disturbs the count.
    fx->lifetime = {5, 5};
    fx->maxParticles = 1000;
    fx->Play();
    // 0.5 s at 40 a second gives 20; the tolerance of 1 allows for rounding in the summed frame
    // times.
    Frames(10);
    EXPECT_NEAR(fx->particleCount(), 20, 1);
    // 2 s have passed by now, but emission ended at 1 s, hence 40 and not 80. The effect still
    // counts as playing while those particles live.
    Frames(30);
    EXPECT_NEAR(fx->particleCount(), 40, 1) << "emission ends with the duration";
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_TRUE(fx->isPlaying());

    fx->maxParticles = 5;
    // Clears the live particles as well; the 40 from before would otherwise outlast the check and
    // hide the cap.
    fx->Stop(true);
    fx->Play();
    Frames(10);
    EXPECT_EQ(fx->particleCount(), 5) << "capped";
}

TEST_F(ParticleTest, SameSeedSameEffect) {
    auto run = [&](uint32_t seed) {
        Engine::Get().Reset();
        // Seeded before the first frame, so the burst draws its values from a known start.
        ParticleRandom::Seed(seed);
        auto* fx = MakeFx();
        fx->burstCount = 8;
        fx->shapeRadius = 1.0f;
        fx->startSpeed = {1, 3};
        fx->gravity = {0, -9.8f, 0};
        Frames(5);
        std::vector<float> out;
        for (const auto& p : fx->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.position.z});
        return out;
    };
    const auto a = run(42), b = run(42), c = run(43);
    // Eight particles with three coordinates each.
    ASSERT_EQ(a.size(), 24u);
    // Exact equality is meant: the same seed and the same steps repeat the same float operations.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleTest, ParticlesFlyOutOfTheSphereAndFall) {
    auto* fx = MakeFx();
    fx->transform().SetPosition({10, 0, 0});
    fx->burstCount = 50;
    fx->shapeRadius = 2.0f;
    fx->startSpeed = {1, 1};
    fx->lifetime = {10, 10};
    fx->gravity = {0, -4, 0};
    // A single frame gives birth to the burst without gravity acting on it yet, so the speed is
    // still exactly the start speed.
    Frames(1);
    for (const auto& p : fx->particles()) {
        EXPECT_LE(Vector3::Distance(p.position, {10, 0, 0}), 2.0f + 1e-4f);
        // Outwards from the centre at the start speed.
        EXPECT_NEAR(p.velocity.Magnitude(), 1.0f, 1e-4f);
        EXPECT_GT(Vector3::Dot(p.velocity, p.position - Vector3{10, 0, 0}), 0.0f);
    }
    const float vy = fx->particles()[0].velocity.y;
    Frames(10);
    // Ten frames of 0.05 s under a pull of 4 take 2 off the vertical speed. Index 0 is still the
    // same particle, because none dies within 10 s.
    EXPECT_NEAR(fx->particles()[0].velocity.y, vy - 4.0f * 10 * kDt, 1e-3f);
}

TEST_F(ParticleTest, UnscaledEffectRunsWhileTheGameIsPaused) {
    auto* scaled = MakeFx("Scaled");
    auto* unscaled = MakeFx("Unscaled");
    unscaled->unscaledTime = true;
    for (auto* fx : {scaled, unscaled}) {
        fx->burstCount = 1;
        fx->lifetime = {0.5f, 0.5f};
    }
    Time::timeScale = 0.0f;
    Frames(30);
    // The burst is born even at time scale 0 but never ages, while the unscaled one lives through
    // its 0.5 s and stops.
    EXPECT_EQ(scaled->particleCount(), 1);
    EXPECT_EQ(Counter(scaled)->stops, 0);
    EXPECT_EQ(Counter(unscaled)->stops, 1);
}

TEST_F(ParticleTest, DisablingClearsWithoutNotifyingAndEnablingPlaysAgain) {
    auto* fx = MakeFx();
    fx->burstCount = 5;
    fx->lifetime = {1, 1};
    Frames(2);
    fx->gameObject()->SetActive(false);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isPlaying());
    // Twice the particles' lifetime, so a stop that was merely delayed would be counted too.
    Frames(40);
    EXPECT_EQ(Counter(fx)->stops, 0);
    fx->gameObject()->SetActive(true);  // back from the pool: plays on awake again
    Frames(1);
    EXPECT_EQ(fx->particleCount(), 5);
}

TEST_F(ParticleTest, ListenerMayPutTheEffectAwayWhileOthersKeepRunning) {
    auto* first = MakeFx("First");
    first->gameObject()->AddComponent<Recycler>();
    auto* second = MakeFx("Second");
    for (auto* fx : {first, second}) {
        fx->burstCount = 2;
        fx->duration = 0.1f;
        fx->lifetime = {0.18f, 0.18f};
    }
    second->lifetime = {0.38f, 0.38f};
    // At 0.25 s the first effect's particles have passed 0.18 s and its listener has switched it
    // off; the second's are 0.2 s old out of 0.38 s and must be untouched.
    Frames(5);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(Counter(first)->stops, 1);
    EXPECT_EQ(second->particleCount(), 2);
    Frames(5);
    EXPECT_EQ(Counter(second)->stops, 1);
}

// Effects that end in the same frame are heard in the order they were last
// switched on, whatever mix of switching on and off came before (pooled
// blasts and trails come and go all the time); a copy of a live effect plays
// on its own and is heard after them.
TEST_F(ParticleTest, EffectsEndingTogetherAreHeardInTheOrderTheyWereSwitchedOn) {
    std::vector<std::string> log;
    std::vector<ParticleSystem*> effects;
    for (int i = 0; i < 40; ++i) {
        auto* fx = Add<ParticleSystem>(("fx" + std::to_string(i)).c_str());
        // Switching an effect on during the shuffle must not start it, or the log would fill
        // before the real run.
        fx->playOnAwake = false;
        fx->burstCount = 1;
        fx->duration = 0.1f;
        fx->lifetime = {0.12f, 0.12f};
        fx->gameObject()->AddComponent<StopLog>()->log = &log;
        effects.push_back(fx);
    }
    // The order they are on in, as a plain list kept by hand.
    std::vector<ParticleSystem*> expected = effects;
    // A fixed seed repeats the same generator sequence on each run.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        ParticleSystem* fx = effects[std::uniform_int_distribution<size_t>(0, effects.size() - 1)(rng)];
        GameObject* go = fx->gameObject();
        const auto at = std::find(expected.begin(), expected.end(), fx);
        if (at != expected.end()) {
            expected.erase(at);
            // Alternates between the two ways of going off, through the object and through the
            // component.
            if (round % 2 == 0)
                go->SetActive(false);
            else
                fx->SetEnabled(false);
        } else {
            expected.push_back(fx);
            // Either way may have been used to switch the effect off, so both are undone.
            go->SetActive(true);
            fx->SetEnabled(true);
        }
    }
    // The copy below is taken from the front element, which an empty list would not have.
    ASSERT_FALSE(expected.empty());
    GameObject* copy = scene().Instantiate(*expected.front()->gameObject());
    copy->SetName("copy");
    // Set explicitly, so the test does not depend on how Instantiate treats a raw pointer.
    copy->GetComponent<StopLog>()->log = &log;
    for (ParticleSystem* fx : expected) fx->Play();
    copy->GetComponent<ParticleSystem>()->Play();
    // Born in the first frame, the particles are 0.15 s old in the fourth, past their 0.12 s, so
    // all effects end in that one frame.
    Frames(4);
    std::vector<std::string> names;
    for (ParticleSystem* fx : expected) names.push_back(fx->gameObject()->name());
    names.push_back("copy");
    EXPECT_EQ(log, names);
}

TEST_F(ParticleTest, EachLiveParticleIsDrawn) {
    TopDownCamera();
    auto* fx = MakeFx();
    fx->burstCount = 12;
    fx->lifetime = {1, 1};
    fx->startSpeed = {0, 0};
    fx->startSize = 1.0f;
    fx->endSize = 0.0f;
    fx->particleShape = ParticleSystem::ParticleShape::Quad;
    Frames(1);
    RenderWorld();
    EXPECT_EQ(RenderStats::Last().particlesDrawn, 12);
    // Four vertices come ahead of the particles, then four for each quad, so the first particle
    // starts at index 4.
    EXPECT_EQ(list.vertices.size(), 4u + 12u * 4u);
    // Size shrinks over life: half way through, half the start size (30 px per unit).
    Frames(10);
    RenderWorld();
    // 600 pixels show 20 world units, or 30 pixels a unit. After 0.5 s of a 1 s life the size has
    // gone from 1 to 0.5, which is 15 pixels between two neighbouring corners.
    EXPECT_NEAR(list.vertices[5].pos.x - list.vertices[4].pos.x, 15.0f, 1e-2f);
}
