/*
 * Tests tweens on transforms and on plain floats, counted frame by frame. A typical test creates a
 * tween, chains settings onto it, steps the engine to just before an expected event and then one
 * frame further, so that being early or late both fail. Probe holds a float written through a
 * getter and a setter and counts the writes, which shows when a tween has gone quiet. Later tests
 * cover loops, killing by target, owners that die, callbacks that change the set of tweens during
 * the pass, and handles whose tween is gone. Tweens are kept globally, so tests with several cases
 * reset the engine between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "TweenTestUtil.h"

using namespace engine;
using tweentest::kDt;
using tweentest::Near;

namespace {

struct TweenFixture : tweentest::EngineFixture {
    Transform& MakeTransform(const char* name = "T", Transform* parent = nullptr) {
        return scene().CreateGameObject(name, parent)->transform();
    }
};

// A float that tweens write into, guarded by an owner object's token when given.
struct Probe {
    float value = 0.0f;
    int sets = 0;
    // The getter and setter capture this, and this is also the target used for killing. A probe
    // must therefore neither move nor die while its tween runs, unless the token stops the tween
    // first.
    Tweener To(float end, float duration, std::weak_ptr<bool> alive = {}) {
        return Tweens::To([this] { return value; },
                          [this](float v) {
                              value = v;
                              ++sets;
                          },
                          end, duration, this, std::move(alive));
    }
};

}  // namespace

TEST_F(TweenFixture, TransformTweensHitMidpointAndExactEnd) {
    struct Case {
        const char* name;
        std::function<Tweener(Transform&, Vector3)> start;
        std::function<Vector3(const Transform&)> read;
    };
    const Case cases[] = {
        {"DOMove", [](Transform& t, Vector3 e) { return DOMove(t, e, 1.0f); },
         [](const Transform& t) { return t.position(); }},
        {"DOLocalMove", [](Transform& t, Vector3 e) { return DOLocalMove(t, e, 1.0f); },
         [](const Transform& t) { return t.localPosition(); }},
        {"DOScale", [](Transform& t, Vector3 e) { return DOScale(t, e, 1.0f); },
         [](const Transform& t) { return t.localScale(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().Reset();
        // A moved and scaled parent tells world values from local ones.
        Transform& parent = MakeTransform("P");
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalScale({2, 2, 2});
        Transform& t = MakeTransform("T", &parent);
        t.SetLocalPosition({1, 1, 1});
        // The start is read through the case's own accessor, because it differs by space. With
        // this parent, local (1, 1, 1) is (12, 2, 2) in the world, so a tween working in the wrong
        // space misses the midpoint.
        const Vector3 from = c.read(t);
        const Vector3 to{4.5f, -2.25f, 3.0f};
        Tweener tw = c.start(t, to).SetEase(Ease::Linear);
        Steps(30);
        EXPECT_TRUE(Near(c.read(t), Vector3::LerpUnclamped(from, to, 0.5f)));
        // Frame 59 must still be active and frame 60 must end it, which pins the length of one
        // second to the frame.
        Steps(29);
        EXPECT_TRUE(tw.IsActive());
        Steps(1);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_TRUE(Near(c.read(t), to, 1e-5f));
    }
}

TEST_F(TweenFixture, DurationEndsInTheFrameTheDeltasReachIt) {
    struct Case {
        float dt, duration;
        int frames;
    };
    // Three deltas of 0.03 give 0.09, short of 0.1, so the fourth ends that tween. A duration of
    // zero still takes one frame: the tween is active until then and writes its end value in it.
    for (const Case c : {Case{kDt, 1.0f, 60}, Case{0.1f, 0.3f, 3}, Case{0.03f, 0.1f, 4}, Case{kDt, 0.0f, 1}}) {
        SCOPED_TRACE(testing::Message() << c.dt << " " << c.duration);
        Engine::Get().Reset();
        Probe p;
        Tweener tw = p.To(1.0f, c.duration);
        Steps(c.frames - 1, c.dt);
        EXPECT_TRUE(tw.IsActive());
        Steps(1, c.dt);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_EQ(p.value, 1.0f);
    }
}

TEST_F(TweenFixture, DefaultEaseIsOutQuadAndUniformScaleOverload) {
    Transform& t = MakeTransform();
    // No ease is set, so the default applies, and the single float stands for all three axes.
    DOScale(t, 0.0f, 1.0f);
    Steps(30);
    // OutQuad covers three quarters of the way by half time.
    EXPECT_TRUE(Near(t.localScale(), Vector3{0.25f, 0.25f, 0.25f}));
    Steps(30);
    EXPECT_EQ(t.localScale(), Vector3::Zero());
}

TEST_F(TweenFixture, RotationsTurnTheShortWayAndLookAtFacesThePoint) {
    Transform& parent = MakeTransform("P");
    parent.SetEulerAngles({0, 30, 0});
    Transform& t = MakeTransform("T", &parent);

    // The target is a world angle. The child starts at its parent's 30 degrees, so halfway to 120
    // it faces 75.
    DORotate(t, {0, 90 + 30, 0}, 1.0f).SetEase(Ease::Linear);
    Steps(30);
    EXPECT_LT(Quaternion::Angle(t.rotation(), Quaternion::Euler(0, 75, 0)), 0.01f);
    Steps(30);
    EXPECT_LT(Quaternion::Angle(t.rotation(), Quaternion::Euler(0, 120, 0)), 0.01f);

    // 350 -> 10 local: through 0, not back round through 180.
    t.SetLocalEulerAngles({0, 350, 0});
    DOLocalRotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Steps(30);
    EXPECT_LT(Quaternion::Angle(t.localRotation(), Quaternion::Euler(0, 0, 0)), 0.01f);
    Steps(30);
    EXPECT_EQ(t.localEulerAngles(), (Vector3{0, 10, 0}));

    // Speed-based look-at: 90 degrees at 90 degrees per second takes one second.
    Transform& u = MakeTransform("U");
    u.SetPosition({1, 0, 1});
    // With SetSpeedBased the third argument is degrees per second. From its place the point lies
    // along -x, a quarter turn from the initial forward axis +z.
    Tweener look = DOLookAt(u, {-4, 0, 1}, 90.0f).SetSpeedBased().SetEase(Ease::Linear);
    Steps(59);
    EXPECT_TRUE(look.IsActive());
    Steps(1);
    EXPECT_FALSE(look.IsActive());
    EXPECT_TRUE(Near(u.forward(), Vector3{-1, 0, 0}));
}

TEST_F(TweenFixture, DelayReadsStartValueWhenItEnds) {
    Transform& t = MakeTransform();
    bool done = false;
    DOMove(t, {10, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    Steps(29);
    EXPECT_EQ(t.position(), Vector3::Zero());
    // Moved during the delay (it ends in frame 30): the tween starts from here.
    t.SetPosition({0, 4, 0});
    // Frame 60 is halfway through the second after the delay, so the way from (0, 4, 0) to (10, 0,
    // 0) stands at (5, 2, 0).
    Steps(31);
    EXPECT_TRUE(Near(t.position(), Vector3{5, 2, 0}));
    // Delay and duration together are 90 frames, and this stops at frame 89.
    Steps(29);
    EXPECT_FALSE(done);
    Steps(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.position(), (Vector3{10, 0, 0}));
}

TEST_F(TweenFixture, SpeedBasedDurationFollowsDistance) {
    struct Case {
        float distance, speed;
        int frames;  // distance / speed / kDt
    };
    // The second number is a speed: 10 units at 5 per second take two seconds, or 120 frames. With
    // no distance to cover, the tween still takes one frame to end.
    for (const Case c : {Case{10, 5, 120}, Case{3, 6, 30}, Case{0, 5, 1}}) {
        SCOPED_TRACE(c.distance);
        Engine::Get().Reset();
        Probe p;
        Tweener tw = p.To(c.distance, c.speed).SetSpeedBased().SetEase(Ease::Linear);
        Steps(c.frames - 1);
        EXPECT_TRUE(tw.IsActive());
        Steps(1);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_EQ(p.value, c.distance);
    }
}

TEST_F(TweenFixture, LoopsRestartYoyoAndIncremental) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        float atOneAndAHalf;  // value after 1.5 cycles
        float end;
    };
    // An even number of yoyo cycles ends back at the start and an odd number at the end value.
    // Incremental cycles add up: the second runs from 10 to 20, so it shows 15 at its middle.
    const Case cases[] = {
        {"restart", LoopType::Restart, 3, 5.0f, 10.0f},
        {"yoyo", LoopType::Yoyo, 2, 5.0f, 0.0f},
        {"yoyo3", LoopType::Yoyo, 3, 5.0f, 10.0f},
        {"incremental", LoopType::Incremental, 2, 15.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().Reset();
        Probe p;
        int completions = 0;
        Tweener tw = p.To(10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        Steps(90);
        EXPECT_NEAR(p.value, c.atOneAndAHalf, 1e-3f);
        // With the 90 frames already run, this comes to 60 * loops - 1, the last frame before the
        // end.
        Steps(60 * c.loops - 91);
        EXPECT_TRUE(tw.IsActive());
        // Completion belongs to the whole tween, so finished cycles must not have called it.
        EXPECT_EQ(completions, 0);
        Steps(1);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(p.value, c.end, 1e-5f);
    }
}

TEST_F(TweenFixture, InfiniteLoopRunsUntilKilled) {
    Probe p;
    bool done = false;
    Tweener tw = p.To(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        done = true;
    });
    Steps(60 * 20 + 15);  // 40.5 cycles: on an outbound half
    EXPECT_TRUE(tw.IsActive());
    EXPECT_NEAR(p.value, 0.5f, 1e-3f);
    // Kill leaves the value where it is and does not count as a completion, unlike reaching the
    // end.
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
    Steps(10);
    EXPECT_NEAR(p.value, 0.5f, 1e-3f);
    EXPECT_FALSE(done);
}

TEST_F(TweenFixture, UnscaledTweensPlayWhileTimeIsStopped) {
    Probe scaled, unscaled;
    scaled.To(1.0f, 1.0f);
    // SetUpdate(true) makes this tween advance by unscaled time.
    unscaled.To(1.0f, 1.0f).SetUpdate(true);
    Time::timeScale = 0.0f;
    Steps(60);
    EXPECT_EQ(scaled.value, 0.0f);
    EXPECT_EQ(unscaled.value, 1.0f);
    Time::timeScale = 1.0f;
    // The stopped frames added nothing to the scaled tween, so it needs its full 60 frames from
    // here.
    Steps(60);
    EXPECT_EQ(scaled.value, 1.0f);
}

TEST_F(TweenFixture, KillByTargetWithAndWithoutCompletion) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Engine::Get().Reset();
        Transform& a = MakeTransform("A");
        Transform& b = MakeTransform("B");
        int callbacks = 0;
        DOMove(a, {10, 0, 0}, 1.0f).OnComplete([&] { ++callbacks; });
        DOScale(a, 3.0f, 1.0f).SetDelay(2.0f).OnComplete([&] { ++callbacks; });  // still in its delay
        Tweener other = DOMove(b, {5, 0, 0}, 1.0f);
        Steps(30);
        const Vector3 midway = a.position();
        // Both tweens on the target count, including the scale that has not begun. With completion
        // that one also jumps to its end and calls back; without it, the scale stays as it was.
        EXPECT_EQ(DOKill(a, complete), 2);
        EXPECT_FALSE(Tweens::IsTweening(&a));
        EXPECT_TRUE(other.IsActive());
        if (complete) {
            EXPECT_EQ(callbacks, 2);
            EXPECT_EQ(a.position(), (Vector3{10, 0, 0}));
            EXPECT_EQ(a.localScale(), (Vector3{3, 3, 3}));
        } else {
            EXPECT_EQ(callbacks, 0);
            Steps(60);
            EXPECT_EQ(a.position(), midway);
            EXPECT_EQ(a.localScale(), Vector3::One());
        }
        // Nothing is left on the target, so a second kill finds none.
        EXPECT_EQ(Tweens::Kill(&a), 0);
    }
}

// Among many targets whose tweens were started interleaved, ended and
// recycled, killing one target ends exactly its tweens, completing them in
// the order they were started; a tween its completion starts on the same
// target stays.
TEST_F(TweenFixture, KillByTargetAmongManyEndsOnlyThatTargetsTweens) {
    constexpr int kTargets = 200;
    // The vector gets its full size here and is not resized later, because the tweens hold the
    // addresses of its elements.
    std::vector<Probe> probes(kTargets);
    std::vector<int> order;
    for (int round = 0; round < 3; ++round) {
        // The durations run from 0.05 to 0.25 s, or 3 to 15 frames, so all of them are over within
        // the 20 steps below.
        for (int k = 0; k < kTargets; ++k) probes[static_cast<size_t>(k)].To(1.0f, 0.05f * static_cast<float>(k % 5 + 1));
        Steps(20);  // the short ones end and their records go back to the pool
    }
    for (int k = 0; k < kTargets; ++k) {
        Probe& p = probes[static_cast<size_t>(k)];
        p.To(2.0f, 5.0f).OnComplete([&order, k] { order.push_back(k * 10 + 1); });
        // k is captured by value because the loop variable is gone when the callback runs. The
        // probe is captured by reference, as the vector outlives the tweens.
        p.To(3.0f, 6.0f).OnComplete([&order, k, &p] {
            order.push_back(k * 10 + 2);
            p.To(4.0f, 1.0f);  // started by the completion: not part of the kill
        });
    }
    Steps(1);
    EXPECT_EQ(Tweens::Kill(&probes[7], true), 2);
    // Target 7 logs 71 and then 72, the order in which its tweens were started.
    EXPECT_EQ(order, (std::vector<int>{71, 72}));
    EXPECT_TRUE(Tweens::IsTweening(&probes[7]));
    EXPECT_EQ(Tweens::Kill(&probes[150]), 2);
    EXPECT_FALSE(Tweens::IsTweening(&probes[150]));
    EXPECT_EQ(Tweens::Kill(&probes[150]), 0);
    for (int k = 0; k < kTargets; ++k) {
        if (k == 150) continue;
        EXPECT_TRUE(Tweens::IsTweening(&probes[static_cast<size_t>(k)])) << k;
    }
    // Every other target still has both of its tweens, and only those.
    EXPECT_EQ(Tweens::Kill(&probes[0]), 2);
    EXPECT_EQ(Tweens::Kill(&probes[kTargets - 1]), 2);
    // One tween is left here, the one started by the completion during the earlier kill.
    EXPECT_EQ(Tweens::Kill(&probes[7]), 1);
    // The longest tween takes 6 s, or 360 frames, so everything still running ends in these 400.
    Steps(400);
    // Four targets were killed: 7, 150, 0 and the last. The other 196 complete two tweens each,
    // and target 7 logged two when it was killed with completion, which makes 394.
    EXPECT_EQ(order.size(), 2u + 2u * (kTargets - 4));
}

TEST_F(TweenFixture, DestroyedTargetStopsSilently) {
    GameObject* owner = scene().CreateGameObject("Owner");
    Probe running, delayed;
    bool done = false;
    Tweener a = running.To(1.0f, 1.0f, owner->AliveToken()).OnComplete([&] { done = true; });
    Tweener b = delayed.To(1.0f, 1.0f, owner->AliveToken()).SetDelay(1.0f);
    Steps(10);
    scene().Destroy(owner);
    Steps(1);  // freed at the end of this frame
    // Taken after the frame in which the owner is freed, since the tween may still write during
    // that frame.
    const int setsAtDeath = running.sets;
    EXPECT_GT(setsAtDeath, 0);
    // Together with the frames before, this is more than two seconds, so the delayed tween would
    // have started and ended if its owner were alive.
    Steps(120);
    EXPECT_EQ(running.sets, setsAtDeath);
    EXPECT_EQ(delayed.sets, 0);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(done);
    // Completing a tween whose target is gone does not touch it either.
    GameObject* second = scene().CreateGameObject("Second");
    Probe late;
    Tweener c = late.To(1.0f, 1.0f, second->AliveToken()).OnComplete([&] { done = true; });
    scene().Destroy(second);
    Steps(1);  // still alive while this frame's tweens run; freed at its end
    const int before = late.sets;
    c.Complete();
    EXPECT_EQ(late.sets, before);
    EXPECT_FALSE(c.IsActive());
    EXPECT_FALSE(done);
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweens) {
    Transform& t = MakeTransform();
    Probe victim;
    Tweener second;
    Tweener first = DOMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    // The callback captures the handle by reference, so it sees the same tween that has just
    // ended.
    first.OnComplete([&] {
        first.Kill();  // already ended: harmless
        second = DOMove(t, {1, 2, 0}, 0.5f).SetEase(Ease::Linear);
    });
    Tweener victimTween = victim.To(1.0f, 2.0f);  // later in the pass than `first`
    // The x position reaches 1 in frame 30, so the victim is killed in the middle of a pass,
    // before its own turn in it.
    first.OnUpdate([&] {
        if (t.position().x >= 1.0f) victimTween.Kill();
    });
    Steps(30);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    EXPECT_FALSE(victimTween.IsActive());
    const float victimValue = victim.value;
    // Created during the pass: it has not advanced yet.
    EXPECT_EQ(t.position(), (Vector3{1, 0, 0}));
    // The second tween was started in the pass of frame 30 and first moves in frame 31, so 15
    // frames bring it halfway from y = 0 to y = 2.
    Steps(15);
    EXPECT_TRUE(Near(t.position(), Vector3{1, 1, 0}));
    Steps(15);
    EXPECT_EQ(t.position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(victim.value, victimValue);
}

TEST_F(TweenFixture, OnUpdateMayKillItsOwnTween) {
    Probe p;
    // Declared before it is assigned so that the callback can capture it. The callback runs during
    // the steps, when the handle is already set.
    Tweener tw;
    tw = p.To(1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        if (p.value >= 0.25f) tw.Kill();
    });
    Steps(60);
    EXPECT_FALSE(tw.IsActive());
    // A quarter of the second is frame 15. The kill from inside the tween's own callback must hold
    // at once, or the next frame would already show about 0.267.
    EXPECT_NEAR(p.value, 0.25f, 1e-3f);
}

TEST_F(TweenFixture, PauseHoldsAndPlayResumes) {
    Probe p;
    Tweener tw = p.To(1.0f, 1.0f).SetEase(Ease::Linear);
    Steps(30);
    tw.Pause();
    // A paused tween still counts as active, so IsActive alone does not tell whether it is moving.
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FALSE(tw.IsPlaying());
    Steps(100);
    EXPECT_NEAR(p.value, 0.5f, 1e-4f);
    tw.Play();
    // The 100 paused frames are not counted, so the remaining half second takes exactly these 30.
    Steps(30);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(p.value, 1.0f);
}

TEST_F(TweenFixture, NewerTweenOnTheSameValueWinsAndStaleHandlesStayDead) {
    Probe p;
    Tweener old = p.To(-5.0f, 1.0f);
    Steps(1);
    old.Kill();
    Steps(1);  // the old record is recycled here
    // Created later: each writes every frame, the newest last.
    Tweener a = p.To(10.0f, 1.0f);
    Tweener b = p.To(20.0f, 0.5f);
    // The handle of a tween that is gone must not equal a newer one, even where the newer tween
    // uses a recycled record.
    EXPECT_NE(a, old);
    // Killing or completing through the stale handle must not reach the tweens that now exist.
    old.Kill();
    old.Complete();
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
    Steps(30);
    // In frame 30 the shorter tween ends and writes 20 after the longer one has written its own
    // value, so 20 is what remains.
    EXPECT_EQ(p.value, 20.0f);
    // The longer tween is halfway through its second and is the one still running.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, ResetKillsEveryTween) {
    Probe p;
    // A tween with endless loops does not finish by itself, so the reset must be what ended it.
    Tweener tw = p.To(1.0f, 1.0f).SetLoops(-1);
    Engine::Get().Reset();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}
