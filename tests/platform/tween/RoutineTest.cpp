/*
 * Drives coroutines through the routine runner and checks in which frame each step runs. Start
 * runs a routine up to its first wait inside the call; after that the engine's routine pass
 * resumes it once its wait is over, ahead of the tween pass of the same frame. Small coroutines
 * log frame numbers or set flags, and a guard object inside a coroutine shows when its frame is
 * destroyed. The tests then cover waits, stopping by handle, name or owner, nesting, exceptions
 * and delayed calls. The runner is shared by all tests, so the fixture clears its error handler at
 * the end of each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/time/Time.h"
#include "platform/tween/DelayedCall.h"
#include "platform/tween/Routine.h"
#include "platform/tween/RoutineRunner.h"
#include "platform/tween/Tween.h"
#include "TweenTestUtil.h"

using namespace engine;
using tweentest::kDt;

namespace {

struct RoutineFixture : tweentest::EngineFixture {
    RoutineRunner& runner() { return RoutineRunner::Get(); }
    void TearDown() override {
        // A handler may hold references to a test's local variables, while the runner outlives the
        // test, so it must be gone before the next one.
        runner().SetErrorHandler(nullptr);
        EngineFixture::TearDown();
    }
};

// Logs the frame of every step it takes.
Routine Ticker(std::vector<int64_t>& frames, int steps) {
    // A full run logs steps + 1 frames: one in Start, one for each later resume, the last of them
    // from the line after the loop.
    for (int i = 0; i < steps; ++i) {
        frames.push_back(Time::frameCount);
        co_await NextFrame{};
    }
    frames.push_back(Time::frameCount);
}

Routine WaitThenMark(float seconds, bool realtime, int64_t& resumedAt) {
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    // Until the wait is over the variable keeps the caller's value, so a test can start it at -1
    // and read that as still waiting.
    resumedAt = Time::frameCount;
}

// Sets a flag when its frame is destroyed.
struct FrameGuard {
    // Points to a flag outside the coroutine, which must outlive it. As a local of the coroutine
    // body, the guard is destroyed both when the body ends and when a suspended frame is thrown
    // away.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

}  // namespace

TEST_F(RoutineFixture, FirstStepRunsAtOnceThenOneStepPerFrame) {
    Steps(3);
    std::vector<int64_t> frames;
    RoutineHandle h = runner().Start(Ticker(frames, 3), "ticker");
    // The first entry is there before another engine step, and it carries the current frame
    // number, 3.
    EXPECT_EQ(frames, (std::vector<int64_t>{3}));
    EXPECT_TRUE(runner().IsRunning(h));
    Steps(2);
    EXPECT_EQ(frames, (std::vector<int64_t>{3, 4, 5}));
    Steps(1);
    EXPECT_EQ(frames, (std::vector<int64_t>{3, 4, 5, 6}));
    // The last resume logs frame 6 and runs off the end of the body, so the routine is gone in
    // that same frame.
    EXPECT_FALSE(runner().IsRunning(h));
    EXPECT_EQ(runner().Count(), 0);
}

namespace {
// Starts a routine and a tween from its first Update, before that frame's passes.
class Starter : public Component {
    AR_COMPONENT(Starter)
public:
    std::vector<int64_t>* frames = nullptr;
    float* value = nullptr;
    void Update() override {
        // Update comes every frame, but the work is to be started once.
        if (started) return;
        started = true;
        RoutineRunner::Get().Start(Ticker(*frames, 2));
        // The lambdas copy the pointer instead of capturing this, so the tween does not depend on
        // the component staying alive.
        float* v = value;
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f);
    }

private:
    bool started = false;
};
}  // namespace

TEST_F(RoutineFixture, WorkStartedInUpdateWaitsForTheNextFrame) {
    std::vector<int64_t> frames;
    float value = 0.0f;
    Starter* s = scene().CreateGameObject("S")->AddComponent<Starter>();
    s->frames = &frames;
    s->value = &value;
    Steps(1);
    // The single entry comes from Start itself. The routine pass of frame 1 comes later in the
    // same frame and must not resume it, or there would be a second entry.
    EXPECT_EQ(frames, (std::vector<int64_t>{1}));
    EXPECT_EQ(value, 0.0f);
    Steps(1);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2}));
    EXPECT_GT(value, 0.0f);
}

TEST_F(RoutineFixture, WaitForSecondsResumesInTheFrameTheDeltasReachIt) {
    struct Case {
        float dt, seconds;
        int frames;  // frames after the one the wait began in
    };
    // Examples: three deltas of 0.03 give 0.09, short of 0.1, so the fourth frame ends that wait.
    // A wait of zero seconds still costs one frame. In the other cases the rounded deltas must add
    // up to the wait on the exact frame.
    const Case cases[] = {
        {kDt, 1.0f, 60}, {kDt, 0.5f, 30}, {1.0f / 30.0f, 2.0f, 60}, {0.03f, 0.1f, 4},
        {0.1f, 0.3f, 3}, {kDt, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dt << " " << c.seconds);
        // Each case needs the frame count to begin at zero again, since the expected frame is 7 +
        // c.frames.
        Engine::Get().Reset();
        Steps(7, c.dt);  // the wait begins mid-run, at frame 7
        int64_t resumedAt = -1;
        runner().Start(WaitThenMark(c.seconds, false, resumedAt));
        // Stops one frame short, so that a wait ending too early is caught as well as one ending
        // too late.
        Steps(c.frames - 1, c.dt);
        EXPECT_EQ(resumedAt, -1);
        Steps(1, c.dt);
        EXPECT_EQ(resumedAt, 7 + c.frames);
    }
}

TEST_F(RoutineFixture, ScaledWaitsHoldWhileTimeIsStoppedRealtimeOnesDoNot) {
    int64_t scaled = -1, realtime = -1;
    // Both waits begin at frame 0 and last 30 frames. The realtime one ends at 30 though time is
    // stopped; the scaled one gains nothing in the 60 stopped frames and ends 30 frames later, at
    // 90.
    runner().Start(WaitThenMark(0.5f, false, scaled));
    runner().Start(WaitThenMark(0.5f, true, realtime));
    Time::timeScale = 0.0f;
    Steps(60);
    EXPECT_EQ(scaled, -1);
    EXPECT_EQ(realtime, 30);
    Time::timeScale = 1.0f;
    Steps(30);
    EXPECT_EQ(scaled, 90);
}

TEST_F(RoutineFixture, WaitUntilGoesOnAtOnceOrInTheFrameItHolds) {
    bool open = true;
    int stage = 0;
    // The state comes in as reference parameters and not as captures. A coroutine keeps its
    // parameters in its own frame, but reaches captures through the lambda object, which would
    // then have to outlive it.
    auto body = [](bool& open, int& stage) -> Routine {
        co_await WaitUntil{[&open] { return open; }};
        stage = 1;  // already open: no frame lost
        open = false;
        co_await WaitUntil{[&open] { return open; }};
        stage = 2;
    };
    runner().Start(body(open, stage));
    EXPECT_EQ(stage, 1);
    // The condition is false in each of these passes, so the routine must stay at its second wait.
    Steps(5);
    EXPECT_EQ(stage, 1);
    open = true;
    Steps(1);
    EXPECT_EQ(stage, 2);
}

TEST_F(RoutineFixture, StopByNameStopsEveryRoutineOfThatName) {
    std::vector<int64_t> a1, a2, b;
    runner().Start(Ticker(a1, 10), "a");
    runner().Start(Ticker(a2, 10), "a");
    RoutineHandle hb = runner().Start(Ticker(b, 10), "b");
    Steps(1);
    EXPECT_EQ(runner().StopByName("a"), 2);
    EXPECT_EQ(runner().StopByName(""), 0);
    EXPECT_EQ(runner().Count(), 1);
    Steps(2);
    // Each ticker logs once in Start and once in the first step. The two stopped ones stay at 2,
    // while b gains two more frames and reaches 4.
    EXPECT_EQ(a1.size(), 2u);
    EXPECT_EQ(a2.size(), 2u);
    EXPECT_EQ(b.size(), 4u);
    EXPECT_TRUE(runner().Stop(hb));
    // A handle whose routine is already stopped is harmless, and the result tells the caller that
    // nothing was stopped.
    EXPECT_FALSE(runner().Stop(hb));
    EXPECT_EQ(runner().Count(), 0);
}

// Many routines stopping while others start: each frame's steps come in the
// order the live routines were started, and a stopped routine's frame is gone
// by the end of the pass that stopped it, however many stopped before it.
TEST_F(RoutineFixture, StopsAmongManyKeepTheStartOrderAndFreeAtOnce) {
    std::vector<int> order;
    auto logger = [](std::vector<int>& order, int id, bool& freed) -> Routine {
        FrameGuard guard{&freed};
        for (;;) {
            // Waiting before the first log keeps Start silent, so a new routine's id first appears
            // in the next pass.
            co_await NextFrame{};
            order.push_back(id);
        }
    };
    constexpr int kCount = 40;
    // Twelve rounds add twelve ids to the first 40, so 52 of these 80 flags are used.
    bool freed[kCount * 2] = {};
    std::vector<RoutineHandle> handles;
    std::vector<int> live;
    for (int id = 0; id < kCount; ++id) {
        handles.push_back(runner().Start(logger(order, id, freed[id])));
        live.push_back(id);
    }
    int next = kCount;
    for (int round = 0; round < 12; ++round) {
        // Three of the oldest live ones stop, one new one starts.
        for (int k = 0; k < 3; ++k) {
            // The picks are at positions 0, 2 and 4 of a list that shrinks after each erase. In
            // the first round that stops ids 0, 3 and 6.
            const int id = live[static_cast<size_t>(k * 2 % static_cast<int>(live.size()))];
            ASSERT_TRUE(runner().Stop(handles[static_cast<size_t>(id)]));
            // Between passes no routine is running, so the frame is already destroyed when Stop
            // returns.
            EXPECT_TRUE(freed[id]) << "routine " << id;
            live.erase(std::find(live.begin(), live.end(), id));
        }
        handles.push_back(runner().Start(logger(order, next, freed[next])));
        live.push_back(next++);
        order.clear();
        Steps(1);
        // The live list is kept in start order, with the newest id at its end, so comparing whole
        // lists checks both who ran and in which order.
        EXPECT_EQ(order, live) << "round " << round;
        EXPECT_EQ(runner().Count(), static_cast<int>(live.size()));
    }
    runner().StopAll();
    for (int id = 0; id < next; ++id) EXPECT_TRUE(freed[id]) << "routine " << id;
}

TEST_F(RoutineFixture, StopFromInsideItselfAndFromAnotherRoutineDuringThePass) {
    int selfSteps = 0;
    bool selfFreed = false;
    auto selfStopper = [](int& steps, bool& freed) -> Routine {
        FrameGuard guard{&freed};
        ++steps;
        co_await NextFrame{};
        ++steps;
        // The coroutine is running at this point, and a C++ coroutine may be destroyed only while
        // suspended. Its frame can therefore go no earlier than the next co_await, yet it must be
        // gone by the end of the pass.
        RoutineRunner::Get().Stop(RoutineRunner::Get().Current());
        ++steps;  // the rest of this step still runs
        co_await NextFrame{};
        ++steps;  // never reached
    };
    runner().Start(selfStopper(selfSteps, selfFreed));
    Steps(1);
    EXPECT_EQ(selfSteps, 3);
    EXPECT_TRUE(selfFreed);
    Steps(3);
    EXPECT_EQ(selfSteps, 3);

    // A routine earlier in the pass stops one later in it, and vice versa.
    std::vector<int64_t> early, late;
    RoutineHandle hEarly, hLate;
    // The handle is taken by reference because hLate is still unset when its killer starts. It is
    // read one frame later, when all four routines have been started.
    auto killer = [](RoutineHandle& victim) -> Routine {
        co_await NextFrame{};
        RoutineRunner::Get().Stop(victim);
    };
    runner().Start(killer(hLate));
    hEarly = runner().Start(Ticker(early, 10));
    hLate = runner().Start(Ticker(late, 10));
    runner().Start(killer(hEarly));
    // The pass runs in start order: the first killer stops late, early takes its step, late is
    // skipped, and the second killer stops early.
    Steps(1);
    EXPECT_EQ(late.size(), 1u);   // stopped before its turn in the pass
    EXPECT_EQ(early.size(), 2u);  // had already stepped this frame
    Steps(2);
    EXPECT_EQ(late.size(), 1u);
    EXPECT_EQ(early.size(), 2u);
    EXPECT_EQ(runner().Count(), 0);
}

TEST_F(RoutineFixture, DestroyedOwnerStopsTheRoutineWithoutResumingIt) {
    GameObject* owner = scene().CreateGameObject("Owner");
    bool resumed = false, freed = false;
    auto body = [](bool& resumed, bool& freed) -> Routine {
        FrameGuard guard{&freed};
        co_await WaitForSeconds{0.5f};
        resumed = true;
    };
    // The token ties the routine to the object's life, so no explicit Stop is needed when the
    // object goes away.
    RoutineHandle h = runner().Start(body(resumed, freed), "owned", owner->AliveToken());
    Steps(5);
    scene().Destroy(owner);
    Steps(1);  // the object is freed at the end of this frame
    EXPECT_FALSE(runner().IsRunning(h));
    // Runs well past the half second, so a wait that was still being counted would have resumed by
    // now.
    Steps(60);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(freed);

    // StopOwner, and a start with a dead owner that never runs.
    GameObject* second = scene().CreateGameObject("Second");
    std::vector<int64_t> frames;
    runner().Start(Ticker(frames, 10), "", second->AliveToken());
    runner().Start(Ticker(frames, 10), "", second->AliveToken());
    EXPECT_EQ(runner().StopOwner(second->AliveToken()), 2);
    std::weak_ptr<bool> dead;
    {
        // The one shared_ptr ends with this block, which leaves the weak pointer expired.
        auto token = std::make_shared<bool>(true);
        dead = token;
    }
    EXPECT_FALSE(runner().Start(Ticker(frames, 1), "", dead).IsValid());
    // The two entries are the first steps of the two routines above. The refused start added none,
    // so its body was not entered.
    EXPECT_EQ(frames.size(), 2u);
}

TEST_F(RoutineFixture, NestedRoutineRunsInsideAndHandsBackWhenDone) {
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>& log) -> Routine {
        log.push_back("child start " + std::to_string(Time::frameCount));
        co_await NextFrame{};
        // The child resumes in frame 1 and waits two more frames, to frame 3. The parent goes on
        // in that same frame, so handing back costs no extra one.
        co_await WaitForSeconds{2 * kDt};
        log.push_back("child end " + std::to_string(Time::frameCount));
    };
    // The child lambda is captured, so this lambda object has to live until the parent has called
    // it. Here it is a local that lasts for the whole test.
    auto parent = [child](std::vector<std::string>& log) -> Routine {
        log.push_back("parent start");
        co_await child(log);
        log.push_back("parent after " + std::to_string(Time::frameCount));
        co_await NextFrame{};
        log.push_back("parent end " + std::to_string(Time::frameCount));
    };
    RoutineHandle h = runner().Start(parent(log), "parent");
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start 0"}));
    Steps(3);
    EXPECT_EQ(log.back(), "parent after 3");
    EXPECT_TRUE(runner().IsRunning(h));
    Steps(1);
    EXPECT_EQ(log.back(), "parent end 4");
    EXPECT_FALSE(runner().IsRunning(h));
}

TEST_F(RoutineFixture, ExceptionsStopOnlyTheirRoutineAndReachTheHandler) {
    std::vector<std::string> errors;
    // An exception_ptr cannot be read directly, so the handler rethrows it to get at the message.
    runner().SetErrorHandler([&](const std::string& name, std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            errors.push_back(name + ": " + ex.what());
        }
    });
    auto thrower = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    bool caught = false;
    auto catcher = [thrower](bool& caught) -> Routine {
        try {
            // The child's exception comes out of this co_await. As it is caught here, the handler
            // does not hear of it, and the error list holds the entry of "bad" alone.
            co_await thrower();
        } catch (const std::runtime_error&) {
            caught = true;
        }
    };
    std::vector<int64_t> frames;
    RoutineHandle bad = runner().Start(thrower(), "bad");
    runner().Start(catcher(caught), "catcher");
    runner().Start(Ticker(frames, 3), "ticker");
    Steps(3);
    EXPECT_EQ(errors, (std::vector<std::string>{"bad: boom"}));
    EXPECT_TRUE(caught);
    EXPECT_FALSE(runner().IsRunning(bad));
    // The ticker's full four entries show that neither exception disturbed the pass for the other
    // routines.
    EXPECT_EQ(frames.size(), 4u);
}

TEST_F(RoutineFixture, DelayedCallFiresOnceUnlessCancelled) {
    int fired = 0, cancelled = 0, unscaled = 0;
    DelayedCall(0.5f, [&] { ++fired; });
    RoutineHandle c = DelayedCall(0.5f, [&] { ++cancelled; });
    // The last argument makes the delay ignore the time scale, so it fires after 15 frames while
    // time is stopped.
    DelayedCall(0.25f, [&] { ++unscaled; }, true);
    Time::timeScale = 0.0f;
    Steps(15);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(fired, 0);
    Time::timeScale = 1.0f;
    // The half-second calls need 30 scaled frames. These ten count, the 15 stopped ones did not;
    // 19 more make 29, and the next one fires the call that was not cancelled.
    Steps(10);
    EXPECT_TRUE(CancelDelayedCall(c));
    EXPECT_FALSE(CancelDelayedCall(c));
    Steps(19);
    EXPECT_EQ(fired, 0);
    Steps(1);
    EXPECT_EQ(fired, 1);
    Steps(60);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(RoutineFixture, RoutinesRunBeforeTweensAndResetStopsThem) {
    // A tween started by a routine step in the pass waits for the next frame,
    // like any tween, while a routine waiting on a tween sees it end in the same frame.
    Transform& t = scene().CreateGameObject("T")->transform();
    int64_t sawEnd = -1;
    auto body = [](Transform& t, int64_t& sawEnd) -> Routine {
        co_await NextFrame{};
        Tweener tw = DOMove(t, {1, 0, 0}, 10 * kDt);
        // The tween handle is captured by value, so the condition holds its own copy to ask.
        co_await WaitUntil{[tw] { return !tw.IsActive(); }};
        sawEnd = Time::frameCount;
    };
    runner().Start(body(t, sawEnd));
    Steps(1);
    EXPECT_EQ(t.position(), Vector3::Zero());
    // The tween is created in frame 1 and moves in frames 2 to 11. The routine's next look at it
    // is in the pass of frame 12.
    Steps(11);
    // The tween ends in frame 11; the routine pass of frame 11 ran before it.
    EXPECT_EQ(sawEnd, 12);
    std::vector<int64_t> frames;
    runner().Start(Ticker(frames, 100));
    Engine::Get().Reset();
    EXPECT_EQ(runner().Count(), 0);
}
