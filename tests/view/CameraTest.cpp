// The camera: pan scale and clamps, tutorial gates, zoom steps with their
// layer switch, the two views, the viewport test and the glide to the next
// purchase.
#include <gtest/gtest.h>

#include <optional>

#include "../world/WorldFixture.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "progression/GuideMgr.h"
#include "core/ScenarioHooks.h"
#include "view/CameraDump.h"
#include "view/CameraMgr.h"

using engine::Camera;
using engine::Input;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

// Runs the camera manager on the game's own camera prefab inside the test world. The helpers feed
// it messages, touches and frames.
struct CameraMgrTest : WorldFixture {
    // Belongs to the scene; valid from SetUp to TearDown.
    Camera* cam = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        Input::Reset();
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
        const engine::GameObject* tmpl = engine::Resources::LoadPrefab("Prefab/MainCamera");
        ASSERT_NE(tmpl, nullptr);
        cam = engine::Engine::Get().scene().Instantiate(*tmpl)->GetComponent<Camera>();
        ASSERT_NE(cam, nullptr);
    }
    void TearDown() override {
        Input::Reset();
        // These hooks are static and would carry a test's replacement into the next one. Left
        // null, the glide finds its points in the level.
        CameraMgr::newLinePoint = nullptr;
        CameraMgr::nextAreaPoint = nullptr;
        WorldFixture::TearDown();
    }
    static CameraMgr& Mgr() { return CameraMgr::Instance(); }
    // Camera at `pos` and size `size`, tutorial at `guide`, then Init.
    void Start(Vector3 pos, float size, int guide) {
        // Position, size and tutorial step must be in place before Init, which takes the pan
        // target from the camera and the first view from the tutorial step.
        cam->transform().SetPosition(pos);
        cam->orthographicSize = size;
        GuideMgr::Instance().SetGuideIndex(guide);
        Mgr().Init();
    }
    // Frames as the game runs them: the engine's frame, then the camera.
    static void Run(int frames) {
        // The order matters: the engine's frame advances glides and zooms, and the manager's
        // update then acts on the result.
        for (int i = 0; i < frames; ++i) {
            engine::Engine::Get().Step(1.0f / 60.0f);
            Mgr().Update();
        }
    }
    // A press followed by one drag message. The pan target moves within the call, so a test can
    // read it without running a frame.
    static void Drag(Vector2 from, Vector2 to) {
        Send::Post(SendType::CtrlDown, from);
        Send::Post(SendType::CtrlDrag, to);
    }
    bool Draws(const char* layer) const { return cam->CullsLayer(engine::Layers::NameToLayer(layer)); }
    // A pinch: both fingers down, then both moved to the new places.
    static void Pinch(Vector2 a0, Vector2 b0, Vector2 a1, Vector2 b1) {
        // The pinch is judged by how the finger distance changes between two updates, so each pair
        // of touches needs an input frame and an update of its own. From 100 and 500 to 200 and
        // 400 the distance falls from 400 to 200, which zooms out.
        Input::BeginFrame();
        Input::TouchEvent(0, TouchPhase::Began, a0);
        Input::TouchEvent(1, TouchPhase::Began, b0);
        Mgr().Update();
        Input::BeginFrame();
        Input::TouchEvent(0, TouchPhase::Moved, a1);
        Input::TouchEvent(1, TouchPhase::Moved, b1);
        Mgr().Update();
        Input::Reset();  // fingers lifted: a held pinch would step every frame
    }
};

void ExpectNear(Vector3 got, Vector3 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

TEST_F(CameraMgrTest, PanScalesWithZoomAndScreenAndClampsToTheMap) {
    struct Case {
        float size;
        Vector2 drag;  // pixels, from the press point
        float x, z;    // target after the drag
    };
    // From (-40, y, -40): a full width at size 80 is 75 units, opposite to the finger.
    const Case cases[] = {
        {80, {-720, 0}, 35.0f, -40.0f},   {40, {-720, 0}, -2.5f, -40.0f},
        {80, {0, 640}, -40.0f, -77.5f},   {80, {-1440, 0}, 60.0f, -40.0f},
        {80, {720, 0}, -60.0f, -40.0f},   {80, {0, -1280}, -40.0f, 25.0f},
        {80, {0, 2560}, -40.0f, -110.0f}, {80, {0.05f, 0.05f}, -40.0f, -40.0f},
    };
    // Each axis is scaled by its own screen side: at size 80, 720 pixels across or 1280 up are 75
    // units. So -40 + 75 gives 35, and half the size gives -40 + 37.5 = -2.5. Two widths would
    // reach 110 and stop at 60; the other limits are -60 in x, and -110 and 25 in z. A drag of
    // 0.05 pixels would move x by about 0.005, more than the tolerance, so that row shows that
    // tiny drags are ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " drag " << c.drag.x << "," << c.drag.y);
        // Drops the manager's target and view from the previous case. The camera object survives,
        // which is why Start sets its position and size again.
        Singletons::ResetAllForTests();
        Start({-40, 43.28f, -40}, c.size, 3);
        const Vector2 down{300, 500};
        Drag(down, down + c.drag);
        ExpectNear(Mgr().TargetPos(), {c.x, 43.28f, c.z});
    }
}

TEST_F(CameraMgrTest, PanAndPinchWaitForTheCameraStepOfTheTutorial) {
    // Steps 0 to 2 block both gestures and 3 and 4 allow them, but step 3 alone answers the zoom
    // with a request for the next guide.
    for (int guide : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(guide);
        Singletons::ResetAllForTests();
        Input::Reset();
        Start({0, 43.28f, -40}, 60, guide);
        Drag({100, 100}, {200, 100});
        EXPECT_EQ(Mgr().TargetPos().x != 0.0f, guide >= 3);
        // Forgets what the start and the drag posted, so the count below belongs to the pinch.
        posts.clear();
        Pinch({100, 100}, {500, 100}, {200, 100}, {400, 100});
        Run(20);
        EXPECT_EQ(cam->orthographicSize, guide >= 3 ? 70.0f : 60.0f);
        EXPECT_EQ(Count("NextGuide"), guide == 3 ? 1u : 0u);
    }
}

TEST_F(CameraMgrTest, DragIsIgnoredWithTwoFingersOrDuringAGlide) {
    Start({0, 43.28f, -40}, 60, 3);
    Input::TouchEvent(0, TouchPhase::Began, {100, 100});
    Input::TouchEvent(1, TouchPhase::Began, {300, 100});
    Drag({100, 100}, {200, 100});
    EXPECT_EQ(Mgr().TargetPos().x, 0.0f);
    Input::Reset();
    // Starts a glide towards x = 10. The pan target still reads 0 right after the call, so the
    // check below catches a drag that got through.
    Mgr().SetCameraLookPos({10, 0, 10}, false);
    Drag({100, 100}, {200, 100});
    EXPECT_EQ(Mgr().TargetPos().x, 0.0f);
}

TEST_F(CameraMgrTest, ZoomStepsClampAndSwitchAreaAndGainLayers) {
    // Size before the step, its direction, the size after it, and whether the area panels are
    // shown there instead of the gain panels.
    struct Case {
        float from;
        bool out;
        float to;
        bool areaPanels;
    };
    // One step is 10, kept between 30 and 80: 75 goes to 80 rather than 85, and 35 to 30 rather
    // than 25. Area panels belong to size 80 alone. The row from 80 to 80 shows that the layers
    // are switched even when the size cannot change.
    const Case cases[] = {{75, true, 80, true}, {80, false, 70, false}, {80, true, 80, true},
                          {35, false, 30, false}, {70, true, 80, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.out ? " out" : " in"));
        Singletons::ResetAllForTests();
        Start({0, 43.28f, -40}, c.from, 4);
        // Start from the opposite layer state, so the completion must switch it.
        const uint32_t area = engine::Layers::GetMask({"AreaUI"}), gain = engine::Layers::GetMask({"GainUI"});
        cam->cullingMask = c.areaPanels ? (cam->cullingMask & ~area) | gain : (cam->cullingMask | area) & ~gain;
        Mgr().ChangeOrthSize(c.out);
        // 16 frames are enough for the zoom to finish, and the layers switch at its end.
        Run(16);
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.to);
        EXPECT_EQ(Draws("AreaUI"), c.areaPanels);
        EXPECT_EQ(Draws("GainUI"), !c.areaPanels);
    }
}

TEST_F(CameraMgrTest, PinchDirectionAndWheelUseTheSameStep) {
    Start({0, 43.28f, -40}, 50, 4);
    Pinch({100, 100}, {500, 100}, {200, 100}, {400, 100});  // fingers closer: out
    Run(16);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 60.0f);
    Pinch({200, 100}, {400, 100}, {100, 100}, {500, 100});  // apart: in
    Run(16);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 50.0f);
    Input::Reset();
    // A negative wheel value zooms out by the same 10 as closing fingers.
    Input::Wheel(-1.0f);
    Mgr().ScaleViewPC();
    Run(16);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 60.0f);
}

// The request goes out inside the call, even though the size is already at its limit and no frame
// has run.
TEST_F(CameraMgrTest, AtTheZoomStepOfTheTutorialEveryStepAsksForTheNextGuide) {
    Start({0, 43.28f, -40}, 80, 3);
    Mgr().ChangeOrthSize(true);  // already at the widest zoom
    EXPECT_EQ(Count("NextGuide"), 1u);
}

TEST_F(CameraMgrTest, ViewsSwitchRoutesAndAirportPanels) {
    Start({0, 43.28f, -40}, 30, 0);
    EXPECT_EQ(Mgr().viewType(), ViewType::Upgrade);
    EXPECT_TRUE(Draws("UpgradeUI"));
    EXPECT_FALSE(Draws("Line"));
    EXPECT_EQ(PostsOf({"EnableAirportUI"}), std::vector<std::string>{"EnableAirportUI true"});
    // The view message is handled at once, so the layers can be checked without running a frame.
    Send::SendMsg(SendType::ChangeView);
    EXPECT_EQ(Mgr().viewType(), ViewType::Line);
    EXPECT_FALSE(Draws("UpgradeUI"));
    EXPECT_TRUE(Draws("Line"));
    // Posts pile up from Start onwards, so the newest one is compared.
    EXPECT_EQ(PostsOf({"EnableAirportUI"}).back(), "EnableAirportUI false");
    Send::SendMsg(SendType::ChangeView);
    EXPECT_EQ(Mgr().viewType(), ViewType::Upgrade);
    EXPECT_TRUE(Draws("UpgradeUI"));

    // The camera's tutorial step starts in the route view.
    Singletons::ResetAllForTests();
    Start({0, 43.28f, -40}, 30, 3);
    EXPECT_EQ(Mgr().viewType(), ViewType::Line);
    EXPECT_TRUE(Draws("Line"));
}

TEST_F(CameraMgrTest, CheckInCameraIncludesTheViewportEdges) {
    // A camera looking straight along +z from the origin, 20 high and 10 wide.
    cam->gameObject()->SetActive(false);
    // The prefab camera was switched off above so that Init picks this one instead.
    engine::GameObject* go = engine::Engine::Get().scene().CreateGameObject("Flat");
    Camera* flat = go->AddComponent<Camera>();
    // The size is half the visible height. With an aspect of 0.5 the view reaches 10 up and down
    // and 5 to each side.
    flat->orthographicSize = 10;
    flat->farClipPlane = 400;
    flat->SetAspect(0.5f);
    Mgr().Init();
    // The cases below would be measured against the wrong view if Init had kept another camera.
    ASSERT_EQ(Mgr().m_camera(), flat);
    engine::GameObject* target = engine::Engine::Get().scene().CreateGameObject("Target");
    struct Case {
        Vector3 pos;
        bool in;
    };
    // Points exactly on an edge count as inside, in depth too: 0 and 400 are in, -1 and 400.5 are
    // out. Sideways, 5 is in and 5.01 is out.
    const Case cases[] = {{{5, 0, 10}, true},     {{-5, 0, 10}, true},    {{0, 10, 10}, true},
                          {{0, -10, 10}, true},   {{5.01f, 0, 10}, false}, {{0, -10.01f, 10}, false},
                          {{0, 0, -1}, false},    {{0, 0, 0}, true},      {{0, 0, 400}, true},
                          {{0, 0, 400.5f}, false}};
    for (const Case& c : cases) {
        target->transform().SetPosition(c.pos);
        EXPECT_EQ(Mgr().CheckInCamera(&target->transform()), c.in) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
    }
}

TEST_F(CameraMgrTest, LookAtNewLineGlidesToTheWaitingAirportInTheUpgradeView) {
    ThreeAreas();
    // Named in full because this fixture's own Start hides the one that starts the world.
    WorldFixture::Start();
    ASSERT_EQ(Airport(2).State(), UnlockState::WaitToUnlock);
    // Step 3 begins in the route view, so the message below has a view to switch.
    Start({-42.3f, 43.28f, -52.84f}, 50, 3);  // route view
    posts.clear();
    Send::SendMsg(SendType::LookAtNewLine);
    EXPECT_EQ(Mgr().viewType(), ViewType::Upgrade);
    EXPECT_EQ(PostsOf({"EnableAirportUI"}), std::vector<std::string>{"EnableAirportUI true"});
    // Area 1's second airport in the level.
    const Vector3 airport{-48.6f, -0.92f, -25.06f};
    // The glide takes one second, or 60 frames, and the zoom from 50 to 30 is over by then.
    Run(60);
    ExpectNear(cam->transform().position(), airport + Mgr().lookOffset);
    // The pan target has to end at the same place, or the camera would drift away again once the
    // glide is over.
    ExpectNear(Mgr().TargetPos(), airport + Mgr().lookOffset);
    EXPECT_FALSE(Mgr().IsGliding());
    EXPECT_FLOAT_EQ(cam->orthographicSize, 30.0f);
    EXPECT_FALSE(Mgr().cameraOrthoTweener().has_value());
    // The half-second check keeps the new-route button up while an airport waits.
    posts.clear();
    // One more frame of 1/60 s brings 0.49 to about 0.507 and passes the half second. The second
    // update starts from a restarted timer, so there is one post and not two.
    Mgr().checkNewTimer = 0.49f;
    Mgr().Update();
    Mgr().Update();
    EXPECT_EQ(Count("RefreshNewButton"), 1u);
}

TEST_F(CameraMgrTest, WithNoAirportWaitingTheGlideEndsOverTheNextArea) {
    ThreeAreas();
    WorldFixture::Start();
    ASSERT_EQ(Area(2).State(), UnlockState::WaitToUnlock);
    ExpectNear(CameraMgr::LevelNextAreaPoint().value(), {4.0f, 2.0f, -61.4f});
    const Vector3 panel{4.0f, 2.0f, -61.4f};
    // Reports that no airport is waiting, which makes the glide fall back to the next area's
    // panel. It must be set before the message is sent.
    CameraMgr::newLinePoint = [] { return std::optional<Vector3>{}; };
    Start({-42.3f, 43.28f, -52.84f}, 50, 0);
    Send::SendMsg(SendType::LookAtNewLine);
    Run(59);
    EXPECT_TRUE(Mgr().IsGliding());
    engine::Engine::Get().Step(1.0f / 60.0f);  // the glide's last frame, before the camera's own step
    EXPECT_FALSE(Mgr().IsGliding());
    ExpectNear(cam->transform().position(), panel + Mgr().lookOffset);
    // The glide stops at one offset while the target already holds another. The camera's own step
    // then eases it across, which the 180 frames below allow for, with a wider tolerance because
    // it approaches gradually.
    ExpectNear(Mgr().TargetPos(), panel + Mgr().lookAreaUIOffset);
    Run(180);
    ExpectNear(cam->transform().position(), panel + Mgr().lookAreaUIOffset, 0.01f);
    posts.clear();
    // The timer passes the half second here too, but with no airport waiting nothing may be
    // posted.
    Mgr().checkNewTimer = 0.49f;
    Mgr().Update();
    EXPECT_EQ(Count("RefreshNewButton"), 0u);

    // Nothing left to buy: no glide, no zoom.
    CameraMgr::nextAreaPoint = [] { return std::optional<Vector3>{}; };
    // With both hooks empty there is no point to glide to, so neither the glide nor the zoom may
    // start.
    Send::SendMsg(SendType::LookAtNewLine);
    EXPECT_FALSE(Mgr().IsGliding());
    EXPECT_FALSE(Mgr().cameraOrthoTweener().has_value());
}

}  // namespace

namespace {

TEST_F(CameraMgrTest, DumpShowsTheViewAndTheCamera) {
    RegisterCameraDump();
    Start({1, 43.28f, -2}, 40, 3);
    nlohmann::ordered_json dump;
    // Each section is a function that yields its value when called, so the dump shows the state at
    // this moment.
    for (const auto& [name, section] : ScenarioHooks::DumpSections()) dump[name] = section();
    EXPECT_EQ(dump["viewType"], "Line");
    // Index 0 is x and 2 is z. No frame has run since Start, so the camera is still exactly where
    // it was put.
    EXPECT_FLOAT_EQ(dump["camera"]["position"][0].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(dump["camera"]["position"][2].get<float>(), -2.0f);
    EXPECT_FLOAT_EQ(dump["camera"]["orthoSize"].get<float>(), 40.0f);
}

}  // namespace
