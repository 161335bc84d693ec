// The small world-view helpers: the reward coin's two-stage flight, the
// counting label, spinning, billboards and the path follower.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

#include "../core/CoreFixture.h"
#include "core/ObjectPool.h"
#include "core/Util.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "view/AnimText.h"
#include "view/FollowProxy.h"
#include "view/FxCoinProxy.h"
#include "view/LookAtCamera.h"
#include "view/RotateProxy.h"
#include "view/ViewComponents.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// These tests run the small view components through real engine frames and check the positions,
// texts and clips that come out. The fixture registers the view components, fixes the screen at
// 720x1280 and readies the object pool, in that order, after the core fixture's own set-up. A test
// then builds its objects in the engine's scene, sets the component going through its public
// calls, and advances time with Frames. Frame counts are worked out at sixty to the second, so a
// duration in seconds times 60 gives the frames to wait.
struct EffectHelpersTest : CoreFixture {
    void SetUp() override {
        CoreFixture::SetUp();
        RegisterViewComponents();
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
        ObjectPool::Instance().Init();
    }
    static GameObject* Create(const char* name, engine::Transform* parent = nullptr) {
        return engine::Engine::Get().scene().CreateGameObject(name, parent);
    }
    // The tolerance bounds the distance between the two points, not each axis, so the same check
    // serves for positions and for direction vectors.
    static void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what) {
        EXPECT_NEAR(Vector3::Distance(a, b), 0.0f, tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                                        << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
    }
};

}  // namespace

TEST_F(EffectHelpersTest, ACoinSpringsOutForItsRadiusIgnoringTouchesThenFliesToTheTargetAtItsSpeed) {
    GameObject* canvas = Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    Frames(1);  // the canvas settles on the screen centre
    GameObject* go =
        ObjectPool::Instance().Get(std::string_view("Particle"), std::string_view("FxFly"), &canvas->transform());
    FxCoinProxy* coin = Util::AddMissingComponent<FxCoinProxy>(go);
    coin->SetData();
    ASSERT_NE(coin->imgCoin, nullptr);
    EXPECT_NE(coin->imgCoin->sprite, nullptr);

    // The spawn point is the middle of the 720x1280 screen and the target lies 12 units above it,
    // which keeps the whole flight short enough to step through.
    const Vector3 spawn{360, 640, 0};
    const Vector3 target{360, 652, 0};
    // At half a second per unit of radius the spread lasts 2 * 0.5 = 1 s, which the two runs of 30
    // frames below split in half.
    const float radius = 2.0f;
    coin->Spawn(spawn, target, radius, 1.5f);
    EXPECT_EQ(go->transform().position(), spawn);
    EXPECT_EQ(go->transform().localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
    // Only the distance of flyPos from the spawn point is checked, not its direction, so the later
    // steps read flyPos back from the coin.
    EXPECT_NEAR(Vector3::Distance(coin->flyPos, spawn), radius, 1e-3f);

    // Half-way out: a pointer resting on the coin and a direct request do nothing.
    Frames(30);
    EXPECT_LT(Vector3::Distance(go->transform().position(), spawn), radius - 0.1f);
    const Vector3 at = go->transform().position();
    engine::Input::MouseMove({at.x, at.y});
    ASSERT_TRUE(go->GetComponent<engine::RectTransform>()->ContainsScreenPoint({at.x, at.y}));
    // If this request or the resting pointer started the flight early, the coin would be off
    // towards the target and miss flyPos after the next 30 frames.
    coin->Collect();
    Frames(30);
    ExpectNear(go->transform().position(), coin->flyPos, 1e-3f, "spread out after radius * 0.5 s");
    // The end of the spread collects the coin by itself, so the flag is already down again here.
    EXPECT_FALSE(coin->canCollect);

    // From there to the target at 5 units per second.
    const float flight = Vector3::Distance(coin->flyPos, target) / coin->speed;
    // flyPos is 2 units from the spawn and the target 12, so the flight covers 10 to 14 units: 2
    // to 2.8 s, or 120 to 168 frames. Rounding down and stopping one frame short keeps the coin in
    // the air for the next checks.
    const int frames = static_cast<int>(std::floor(flight * 60.0f));
    Frames(frames - 1);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_GT(Vector3::Distance(go->transform().position(), target), 0.0f);
    // Three more frames cover the frame held back, the fraction rounded off and the landing
    // itself.
    Frames(3);
    EXPECT_FALSE(go->activeSelf());
    // Landing hands the coin back to the pool under its object name; it goes inactive but keeps
    // its place and its parent, as the next two checks show.
    EXPECT_EQ(ObjectPool::Instance().PooledCount(go->name()), 1u);
    ExpectNear(go->transform().position(), target, 1e-3f, "landed");
    EXPECT_EQ(go->transform().parent(), &canvas->transform());
}

TEST_F(EffectHelpersTest, APointerOverACollectableCoinSendsItOff) {
    GameObject* canvas = Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    Frames(1);
    GameObject* go =
        ObjectPool::Instance().Get(std::string_view("Particle"), std::string_view("FxFly"), &canvas->transform());
    FxCoinProxy* coin = Util::AddMissingComponent<FxCoinProxy>(go);
    coin->SetData();
    const Vector3 spawn{200, 300, 0};
    const Vector3 target{200, 900, 0};
    // With a radius of 40 the spread would take 40 * 0.5 = 20 s, so two frames in it is still far
    // from ending and cannot collect the coin itself.
    coin->Spawn(spawn, target, 40.0f);
    Frames(2);
    // Pretend the spread is over; the pointer, not the tween's end, collects it.
    coin->canCollect = true;
    // The pointer rests 300 units to the left first, to show that an open flag alone does not send
    // the coin off.
    engine::Input::MouseMove({spawn.x - 300.0f, spawn.y});
    Frames(1);
    EXPECT_TRUE(coin->canCollect);
    // The position is read again because the spread has moved the coin since it spawned.
    const Vector3 at = go->transform().position();
    engine::Input::MouseMove({at.x, at.y});
    Frames(1);
    EXPECT_FALSE(coin->canCollect);
    // Its flight to the target lasts the distance over the speed, far longer than the spread.
    const float before = Vector3::Distance(go->transform().position(), target);
    Frames(2);
    EXPECT_LT(Vector3::Distance(go->transform().position(), target), before);
    // Some 600 units at 5 a second take about 120 s, or 7200 frames; rounding up and adding two
    // makes sure the landing is inside the wait.
    Frames(static_cast<int>(std::ceil(before / coin->speed * 60.0f)) + 2);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(EffectHelpersTest, TheCountingLabelJumpsForSmallStepsAndCountsForBigOnes) {
    GameObject* go = Create("Label");
    AnimText* label = go->AddComponent<AnimText>();
    label->SetHeadStr("Lv.");

    // The first value appears without counting, although a step of 98 further down does count.
    label->SetTarget(100);
    EXPECT_EQ(label->text, "Lv.100");
    label->SetTarget(102);
    EXPECT_EQ(label->text, "Lv.102");

    label->SetTarget(200);
    // SetTarget only starts the count; the text keeps the old number until a frame has run.
    EXPECT_EQ(label->text, "Lv.102");
    int last = 102;
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        EXPECT_GE(label->curValue, last);
        last = label->curValue;
    }
    EXPECT_NEAR(label->curValue, (102 + 200) / 2, 1);  // a quarter second of half a second
    // That makes 28 of the 30 frames: 102 + 98 * 28 / 30 is about 193, still short of the target.
    Frames(13);
    EXPECT_LT(label->curValue, 200);
    // Frame 31 is one past the half second, so the count must have ended exactly on the target.
    Frames(3);
    EXPECT_EQ(label->curValue, 200);
    EXPECT_EQ(label->text, "Lv.200");
    label->SetTarget(200 + label->skipNumLimit);  // the largest step shown at once
    EXPECT_EQ(label->curValue, 200 + label->skipNumLimit);

    // Out of sight and back: the next value is shown at once.
    go->SetActive(false);
    go->SetActive(true);
    label->SetTarget(5000);
    EXPECT_EQ(label->text, "Lv.5000");
}

TEST_F(EffectHelpersTest, ASpinnerTurnsByItsTemplateSpeedEachSecond) {
    GameObject* go = Create("Dish");
    RotateProxy* spin = go->AddComponent<RotateProxy>();
    // The speed goes in as degrees per second for each axis, through the same JSON loading a
    // template uses.
    spin->LoadFields(nlohmann::json::parse(R"({"speed": [0, 90, 0]})"));
    Frames(60);
    ExpectNear(go->transform().forward(), Vector3::Right(), 1e-3f, "a quarter turn");
    Frames(60);
    ExpectNear(go->transform().forward(), Vector3::Forward() * -1.0f, 1e-3f, "a half turn");
}

TEST_F(EffectHelpersTest, ABillboardUnderATurnedParentTakesTheCamerasWorldRotation) {
    GameObject* camGO = Create("Camera");
    camGO->AddComponent<engine::Camera>();
    camGO->transform().SetEulerAngles({56.5f, 30.0f, 0.0f});
    GameObject* parent = Create("Panel");
    // The turned and tilted parent makes local and world rotation differ, so copying the camera's
    // angles into the local rotation would fail.
    parent->transform().SetEulerAngles({0.0f, -45.0f, 10.0f});
    GameObject* board = Create("Board", &parent->transform());
    board->AddComponent<LookAtCamera>();

    // The second pose shows that the board follows a camera that turns later. Forward and up
    // together pin the whole rotation, roll included.
    for (const Vector3& camEuler : {Vector3{56.5f, 30.0f, 0.0f}, Vector3{20.0f, -70.0f, 5.0f}}) {
        camGO->transform().SetEulerAngles(camEuler);
        Frames(1);
        ExpectNear(board->transform().forward(), camGO->transform().forward(), 1e-4f, "forward");
        ExpectNear(board->transform().up(), camGO->transform().up(), 1e-4f, "up");
    }
}

TEST_F(EffectHelpersTest, AFollowerWaitsForEnoughRecordedPointsRunsWhenFarBehindAndStopsWhenCaughtUp) {
    GameObject* leader = Create("Leader");
    leader->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // heading +x
    GameObject* go = Create("Follower");
    const Vector3 start{-1.0f, 0.0f, 0.0f};
    go->transform().SetPosition(start);
    auto* anim = go->AddComponent<engine::Animator>();
    // The follower picks its clips by these names, so both must exist before it runs.
    for (const char* name : {"Run", "CatchIdle"}) {
        engine::AnimationClip clip;
        clip.name = name;
        clip.duration = 10.0f;
        clip.loop = true;
        anim->AddClip(clip);
    }
    FollowProxy* follower = go->AddComponent<FollowProxy>();
    follower->SetFollow(0, &leader->transform());
    ASSERT_EQ(follower->stopCount, follower->PerStopCount);
    EXPECT_LE(std::fabs(follower->offset), 0.2f);

    // The leader walks off at 4 units per second, faster than a walk.
    Vector3 lead{};
    auto step = [&](float speed) {
        lead.x += speed / 60.0f;
        leader->transform().SetPosition(lead);
        Frames(1);
    };
    int waited = 0;
    // The limit of 300 frames, 5 s, ends the loop when the follower never starts.
    while (!follower->Moving() && waited < 300) {
        step(4.0f);
        ++waited;
        // The waiting checks below no longer hold on the frame it sets off: the list has just
        // passed stopCount and the follower has moved.
        if (follower->Moving()) break;
        EXPECT_LE(static_cast<int>(follower->posList().size()), follower->stopCount);
        EXPECT_EQ(go->transform().position(), start);
    }
    ASSERT_TRUE(follower->Moving());
    EXPECT_EQ(static_cast<int>(follower->posList().size()), follower->stopCount + 1);
    EXPECT_NE(go->transform().position(), start);
    Frames(1);
    EXPECT_EQ(anim->currentClip(), "Run");

    bool ran = false;
    for (int i = 0; i < 120; ++i) {
        step(4.0f);
        if (follower->Running()) ran = ran || follower->curSpeed > follower->WalkSpeed;
    }
    EXPECT_TRUE(ran);
    // Above 0.9 means facing within about 26 degrees of the leader's +x course.
    EXPECT_GT(go->transform().forward().x, 0.9f);

    // The leader halts; the follower closes in and stops a few points behind.
    int settle = 0;
    while (follower->Moving() && settle < 600) {
        // A step of zero keeps the leader in place while frames still run.
        step(0.0f);
        ++settle;
    }
    ASSERT_FALSE(follower->Moving());
    Frames(1);
    EXPECT_EQ(anim->currentClip(), "CatchIdle");
    const Vector3 stopped = go->transform().position();
    Frames(60);
    EXPECT_EQ(go->transform().position(), stopped);
    EXPECT_LT(stopped.x, lead.x);
    // The gap may be stopCount recorded points and two to spare, plus the sideways offset of at
    // most 0.2.
    EXPECT_LE(Vector3::Distance(stopped, lead), (follower->stopCount + 2) * follower->recordGap + 0.2f);
}
