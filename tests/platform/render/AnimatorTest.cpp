/*
 * Runs animation clips through whole engine frames and checks what they do to the transform, to
 * alpha targets, to event listeners and to the completion callback. Clips come from inline JSON
 * through MakeAnimator, and Frames advances the engine singleton by fixed steps, so expected
 * values follow from the frame count. Small probe components placed in the animated tree record
 * what the animator sends. The engine is shared by the tests, and the fixture resets it around
 * each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "RenderFixture.h"
#include "platform/render/AlphaTarget.h"
#include "platform/render/AnimationEventListener.h"
#include "platform/render/Animator.h"
#include "platform/render/WorldText.h"
#include "platform/time/Time.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {
// Joins clip and event name into one string, so comparing a single vector checks the names, the
// order and the number of calls.
struct EventLog : Component, IAnimationEventListener {
    AR_COMPONENT(EventLog)
public:
    std::vector<std::string> events;
    void OnAnimationEvent(std::string_view clip, std::string_view name) override {
        events.push_back(std::string(clip) + ":" + std::string(name));
    }
};

struct AlphaProbe : Component, IAlphaTarget {
    AR_COMPONENT(AlphaProbe)
public:
    // Lies outside the 0 to 1 range the clips use, so a probe that heard nothing cannot pass for
    // one that did.
    float alpha = -1.0f;
    void OnAnimatorAlpha(float a) override { alpha = a; }
};

// Writes each alpha it hears to `sink`, which outlives it.
struct AlphaSink : Component, IAlphaTarget {
    AR_COMPONENT(AlphaSink)
public:
    float* sink = nullptr;
    void OnAnimatorAlpha(float a) override {
        // Writing through the pointer keeps the last value readable after the component is
        // destroyed, which a member would not. With no sink set the value is dropped.
        if (sink) *sink = a;
    }
};

// Destroys `victim` (an object or a component) in its Update, before the
// animators step in the same frame.
struct DestroyOnUpdate : Component {
    AR_COMPONENT(DestroyOnUpdate)
public:
    GameObject* object = nullptr;
    Component* component = nullptr;
    void Update() override {
        // The exchange empties the pointer before Destroy runs, so the next Update does not ask
        // for the same object again.
        if (object) Engine::Get().scene().Destroy(std::exchange(object, nullptr));
        if (component) Engine::Get().scene().Destroy(std::exchange(component, nullptr));
    }
};

// One sixteenth of a second: 4 frames make 0.25 s, 8 make 0.5 s and 16 make 1 s.
constexpr float kDt = 0.0625f;  // exact in binary, so key times fall on frames

struct AnimatorTest : RenderFixture {
    // The clips are loaded after the component has been added, so the tests that use this start
    // them with Play or SetTrigger.
    Animator* MakeAnimator(const char* clipsJson, Vector3 pos = {}) {
        auto* an = Add<Animator>("Animated", pos);
        an->LoadFields(nlohmann::json::parse(clipsJson));
        return an;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(kDt);
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
}  // namespace

TEST_F(AnimatorTest, TriggerScalesThroughItsKeyframesAndReportsCompletionOnce) {
    Animator* an = MakeAnimator(R"({"clips": {"Close": {"scale": [[0, 1], [0.25, 1.5], [0.5, 0]]}}})");
    // A base scale other than 1 shows that key values multiply the object's own scale instead of
    // replacing it.
    an->transform().SetLocalScale({2, 2, 2});
    std::vector<std::string> completed;
    an->onClipComplete = [&](std::string_view clip) { completed.emplace_back(clip); };

    an->SetTrigger("Close");
    EXPECT_TRUE(an->IsPlaying("Close"));
    // IsPlaying already answers for the pending trigger, but the transform stays untouched until a
    // frame runs.
    EXPECT_EQ(an->transform().localScale().x, 2.0f) << "a trigger starts at the next animator step";
    struct Step {
        int frame;  // frames since the trigger
        float scale;
        bool done;
    } steps[] = {{1, 2.25f, false}, {4, 3.0f, false}, {6, 1.5f, false}, {8, 0.0f, true}, {12, 0.0f, true}};
    int frame = 0;
    for (const Step& s : steps) {
        // The table counts frames from the trigger, so only the difference to the previous row is
        // stepped.
        Frames(s.frame - frame);
        frame = s.frame;
        EXPECT_NEAR(an->transform().localScale().x, s.scale, 1e-4f) << "frame " << s.frame;
        EXPECT_NEAR(an->transform().localScale().z, s.scale, 1e-4f) << "uniform";
        EXPECT_EQ(an->IsPlaying(), !s.done) << "frame " << s.frame;
        EXPECT_EQ(completed.size(), s.done ? 1u : 0u) << "frame " << s.frame;
    }
    EXPECT_EQ(completed, std::vector<std::string>{"Close"});
}

TEST_F(AnimatorTest, PlayStartsAtOnceAndUnknownNamesAreIgnored) {
    Animator* an = MakeAnimator(R"({"clips": {"Pop": {"curve": "smooth", "scale": [[0, 0.5], [1, 1.5]]}}})");
    EXPECT_TRUE(an->Play("Pop"));
    // Unlike a trigger, Play applies the key at time 0 without waiting for a frame.
    EXPECT_NEAR(an->transform().localScale().y, 0.5f, 1e-5f);
    // The smooth curve is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625, and the keys
    // are exactly 1 apart.
    Frames(4);  // t = 0.25: smooth step 0.15625 of the way
    EXPECT_NEAR(an->transform().localScale().y, 0.5f + 0.15625f, 1e-4f);
    // An unknown name must leave the running clip alone, whether it comes through Play or through
    // a trigger.
    EXPECT_FALSE(an->Play("Missing"));
    an->SetTrigger("Missing");
    EXPECT_TRUE(an->IsPlaying("Pop"));
    EXPECT_EQ(an->currentClip(), "Pop");
}

TEST_F(AnimatorTest, PositionAndRotationAreOffsetsThatLetTheGameMoveTheObject) {
    Animator* an = MakeAnimator(
        R"({"clips": {"Float": {"position": [[0, [0, 0, 0]], [1, [0, 0, 2]]], "rotation": [[0, 0], [1, 90]]}}})",
        {5, 0, 5});
    an->Play("Float");
    // At 0.5 s the offset is half of (0, 0, 2), so z goes from 5 to 6, and the angle is half of
    // 90.
    Frames(8);
    ExpectNear(an->transform().localPosition(), {5, 0, 6}, "half way");
    EXPECT_NEAR(an->transform().localEulerAngles().z, 45.0f, 1e-3f);
    an->transform().SetLocalPosition(an->transform().localPosition() + Vector3{10, 0, 0});  // the game moves it
    // Passes the end of the clip at 1 s, where the offset stays at its full 2. The game's 10 on x
    // survives only if the animator applies the change in its offset; writing start position plus
    // offset would bring x back to 5.
    Frames(12);
    ExpectNear(an->transform().localPosition(), {15, 0, 7}, "end, with the game's move kept");
    EXPECT_NEAR(an->transform().localEulerAngles().z, 90.0f, 1e-3f);
    // Disabling removes just the animator's share: z loses its 2 and the rotation its 90 degrees,
    // while the game's move stays.
    an->SetEnabled(false);
    ExpectNear(an->transform().localPosition(), {15, 0, 5}, "offsets taken back off");
    EXPECT_NEAR(an->transform().localEulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, DefaultLoopPlaysWhenACopyWakesAndResumesAfterATrigger) {
    // The template is built outside the scene, and the copy made by Instantiate is the one that
    // gets stepped.
    GameObject tmpl("Airport");
    auto* src = tmpl.AddComponent<Animator>();
    src->LoadFields(nlohmann::json::parse(R"({
        "defaultClip": "Idle",
        "clips": {
            "Idle": {"loop": true, "position": [[0, [0, 0, 0]], [0.5, [0, 1, 0]], [1, [0, 0, 0]]]},
            "Unlock": {"scale": [[0, 0], [0.25, 1.2], [0.5, 1]]}
        }})"));
    GameObject* go = scene().Instantiate(tmpl);
    auto* an = go->GetComponent<Animator>();
    ASSERT_NE(an, nullptr);
    ASSERT_EQ(an->clips().size(), 2u);
    // The default clip is already running before the first frame, with no call to Play.
    EXPECT_TRUE(an->IsPlaying("Idle"));
    // 0.25 s is half way to the key at 0.5 s, so y is 0.5. Sixteen more frames add one whole 1 s
    // cycle and must land on the same value.
    Frames(4);
    EXPECT_NEAR(go->transform().localPosition().y, 0.5f, 1e-4f);
    Frames(16);  // a full cycle later: the loop came round
    EXPECT_NEAR(go->transform().localPosition().y, 0.5f, 1e-4f);
    EXPECT_TRUE(an->IsPlaying("Idle"));

    int completions = 0;
    an->onClipComplete = [&](std::string_view clip) {
        // Checked inside the callback, so a completion reported by the looping Idle would fail
        // here as well as in the count.
        EXPECT_EQ(clip, "Unlock");
        ++completions;
    };
    an->SetTrigger("Unlock");
    // The trigger is taken up in this step and advances with it: at 0.0625 s, a quarter of the way
    // from 0 to 1.2 gives 0.3.
    Frames(1);
    EXPECT_TRUE(an->IsPlaying("Unlock"));
    EXPECT_NEAR(go->transform().localScale().x, 0.3f, 1e-4f);
    // Reaches the clip's end at 0.5 s, where it completes and the default clip takes over in the
    // same frame.
    Frames(7);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(go->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(an->IsPlaying("Idle")) << "back to the idle loop";
    // 2.5 s is two and a half Idle cycles, enough to catch a completion raised where the loop
    // wraps.
    Frames(40);
    EXPECT_EQ(completions, 1) << "loops never complete";
}

// Copies of one animator play the same clips; a clip added or replaced on
// one of them (or on the original) changes only that one.
TEST_F(AnimatorTest, ClipsChangedOnACopyOrTheOriginalChangeOnlyThatOne) {
    Animator* original = MakeAnimator(R"({"clips": {"Pop": {"scale": [[0, 1], [0.5, 2]]}}})");
    Animator* copy = scene().Instantiate(*original->gameObject())->GetComponent<Animator>();
    Animator* other = scene().Instantiate(*original->gameObject())->GetComponent<Animator>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(other, nullptr);
    // Both changes come after the copies were made, so clips still shared between the animators
    // would show up on the wrong one.
    copy->AddClip(AnimationClip::FromJson("Spin", nlohmann::json::parse(R"({"rotation": [[0, 0], [1, 90]]})")));
    // Pop exists already, so this replaces it: the original's end value becomes 4 while the copies
    // keep 2.
    original->AddClip(AnimationClip::FromJson("Pop", nlohmann::json::parse(R"({"scale": [[0, 1], [0.5, 4]]})")));
    struct Case {
        const char* who;
        Animator* an;
        bool hasSpin;
        float popEnd;
    } cases[] = {{"original", original, false, 4.0f}, {"copy", copy, true, 2.0f}, {"other copy", other, false, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        EXPECT_EQ(c.an->FindClip("Spin") != nullptr, c.hasSpin);
        ASSERT_NE(c.an->FindClip("Pop"), nullptr);
        EXPECT_NEAR(c.an->FindClip("Pop")->scale.Sample(0.5f, false).x, c.popEnd, 1e-5f);
        EXPECT_TRUE(c.an->Play("Pop"));
    }
    // 0.625 s against clips of 0.5 s, so each animator holds its own last key.
    Frames(10);  // past the end of every Pop
    for (const Case& c : cases) EXPECT_NEAR(c.an->transform().localScale().x, c.popEnd, 1e-4f) << c.who;
}

TEST_F(AnimatorTest, AlphaReachesTargetsInTheTreeAndIsResetWhenDisabled) {
    Animator* an = MakeAnimator(R"({"clips": {"Fade": {"alpha": [[0, 1], [0.5, 0]], "scale": [[0, 1], [0.5, 0]]}}})");
    auto* probe = an->gameObject()->AddComponent<AlphaProbe>();
    // The label sits on a child object and the probe on the animator's own, so both levels of the
    // tree are covered.
    auto* label = Add<WorldText>("txtGain", {}, &an->transform());
    an->Play("Fade");
    // Play sends the first key's alpha straight away, before any frame.
    EXPECT_EQ(probe->alpha, 1.0f);
    Frames(4);
    EXPECT_NEAR(probe->alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(label->alpha, 0.5f, 1e-5f);
    Frames(4);
    EXPECT_EQ(label->alpha, 0.0f);
    EXPECT_EQ(an->transform().localScale().x, 0.0f);
    // The clip ended fully transparent at scale 0. Without the reset an object taken from a pool
    // again would come back invisible.
    an->gameObject()->SetActive(false);  // back to the pool
    EXPECT_EQ(probe->alpha, 1.0f);
    EXPECT_EQ(label->alpha, 1.0f);
    EXPECT_EQ(an->transform().localScale().x, 1.0f);
}

// A looping alpha track sends every frame to whatever is in the tree then:
// targets that join later hear it from the next frame, and targets destroyed
// (a component, or an object with its children) hear nothing more, from the
// frame of the destroy on; with a few targets or with more than an animator
// keeps at hand.
TEST_F(AnimatorTest, LoopingAlphaReachesTargetsThatJoinLaterAndNoneThatWereDestroyed) {
    // The second pass adds nine more targets, so that both the small and the larger list of
    // targets are exercised.
    for (const int extra : {0, 9}) {
        SCOPED_TRACE(extra);
        Animator* an =
            MakeAnimator(R"({"clips": {"Fade": {"loop": true, "duration": 1, "alpha": [[0, 1], [1, 0]]}}})");
        auto* killer = an->gameObject()->AddComponent<DestroyOnUpdate>();
        float kept = -1, component = -1, child = -1, grandchild = -1, others = -1;
        an->gameObject()->AddComponent<AlphaSink>()->sink = &kept;
        for (int k = 0; k < extra; ++k) an->gameObject()->AddComponent<AlphaSink>()->sink = &others;
        an->Play("Fade");
        // Alpha falls by 0.0625 a frame: 0.875 after two frames, 0.8125 after three, and 0.5625
        // after the seven stepped in all.
        Frames(2);
        EXPECT_NEAR(kept, 0.875f, 1e-5f);

        // These targets join while the clip is running, so a target list gathered once in Play
        // would miss them.
        GameObject* childObject = scene().CreateGameObject("child", &an->transform());
        childObject->AddComponent<AlphaSink>()->sink = &child;
        GameObject* grandchildObject = scene().CreateGameObject("grandchild", &childObject->transform());
        grandchildObject->AddComponent<AlphaSink>()->sink = &grandchild;
        auto* doomed = an->gameObject()->AddComponent<AlphaSink>();
        doomed->sink = &component;
        Frames(1);
        EXPECT_NEAR(child, 0.8125f, 1e-5f);
        EXPECT_NEAR(grandchild, 0.8125f, 1e-5f);
        EXPECT_NEAR(component, 0.8125f, 1e-5f);

        // The killer acts in Update, ahead of the animator's step, so the doomed sink must keep
        // the previous frame's 0.8125 while the others move on to 0.75.
        killer->component = doomed;
        Frames(1);
        EXPECT_NEAR(kept, 0.75f, 1e-5f);
        EXPECT_NEAR(component, 0.8125f, 1e-5f) << "destroyed in this frame's update";
        EXPECT_NEAR(child, 0.75f, 1e-5f);

        killer->object = childObject;
        Frames(1);
        EXPECT_NEAR(child, 0.75f, 1e-5f) << "its object destroyed in this frame's update";
        EXPECT_NEAR(grandchild, 0.75f, 1e-5f) << "below an object destroyed in this frame's update";
        Frames(2);  // both freed by now: the animator must not reach them
        EXPECT_NEAR(kept, 0.5625f, 1e-5f);
        EXPECT_NEAR(child, 0.75f, 1e-5f);
        // Without extra sinks nothing writes to this value and it stays at -1.
        if (extra > 0) {
            EXPECT_NEAR(others, 0.5625f, 1e-5f);
        }
    }
}

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimeAndEveryCycleOfALoop) {
    // The events are given in both accepted forms, array and object, and out of time order; they
    // must still fire by time.
    Animator* an = MakeAnimator(R"({"clips": {
        "FloatUp": {"duration": 1, "events": [[0.5, "FxGainRecycle"], {"time": 0, "name": "Begin"}]},
        "Blink": {"loop": true, "duration": 0.25, "events": [[0.125, "On"]]}}})");
    auto* log = an->gameObject()->AddComponent<EventLog>();
    an->Play("FloatUp");
    // Stops at 0.4375 s, one frame short of the event at 0.5 s, which the next frame reaches
    // exactly.
    Frames(7);
    EXPECT_EQ(log->events, std::vector<std::string>{"FloatUp:Begin"});
    Frames(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"FloatUp:Begin", "FloatUp:FxGainRecycle"}));
    // Runs past the clip's end at 1 s, where neither event may fire a second time.
    Frames(20);
    EXPECT_EQ(log->events.size(), 2u);

    log->events.clear();
    an->Play("Blink");
    Frames(16);  // 1 s: four cycles
    EXPECT_EQ(log->events, std::vector<std::string>(4, "Blink:On"));
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileTheGameIsPaused) {
    const char* clip = R"({"clips": {"Pop": {"scale": [[0, 0], [0.5, 1]]}}})";
    Animator* scaled = MakeAnimator(clip);
    Animator* unscaled = MakeAnimator(clip);
    unscaled->unscaledTime = true;
    scaled->Play("Pop");
    unscaled->Play("Pop");
    // Set after both clips have started, so each animator has applied its first key and only the
    // passing of time differs.
    Time::timeScale = 0.0f;
    Frames(4);
    EXPECT_EQ(scaled->transform().localScale().x, 0.0f);
    // Four unscaled frames make 0.25 s, half of the clip.
    EXPECT_NEAR(unscaled->transform().localScale().x, 0.5f, 1e-5f);
}
