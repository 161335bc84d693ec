/*
 * Opens and closes three probe windows through the window manager and compares its lists, the
 * scene objects and the recorded steps with what each case expects. A test first writes the
 * layouts it needs, then opens windows by type or name, and runs frames when an animation or a
 * deferred destroy has to finish. The open list, the mask list and the step log are shared state,
 * so tests that loop over independent window setups rebuild the fixture for each case. What a test
 * checks without running a frame has to happen inside the call itself.
 */
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/render/DrawList.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiModule.h"
#include "ui/MaskItemView.h"
#include "ui/UIRootTwoD.h"
#include "ui/WindowMgr.h"

namespace windowtest {
namespace {

using engine::Vector3;

WindowMgr& Mgr() { return WindowMgr::Instance(); }

// One pair of layout groups, in the order the windows are opened, and whether opening the second
// must close the first.
struct GroupCase {
    int firstGroup;
    int secondGroup;
    bool firstClosed;
};

// Both windows are opened under each pair of groups. With 3 then 3 the open list ends as ProbeB
// alone; with 3 then 4 it holds ProbeA, ProbeB, in opening order.
TEST_F(WindowFixture, OpeningAWindowClosesOnlyTheOpenOneOfTheSameNonZeroGroup) {
    const GroupCase cases[] = {
        {3, 3, true},   // same group: the second replaces the first
        {0, 0, false},  // group 0 never replaces anything
        {3, 0, false},
        {0, 3, false},
        {3, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "groups " << c.firstGroup << " then " << c.secondGroup);
        // The test framework sets the fixture up once per test, so the loop rebuilds it by hand.
        // Otherwise ProbeA would keep its call count and its place in the open list from the
        // previous case. The last pass leaves the fixture set up for the framework's own TearDown.
        TearDown();
        SetUp();
        WriteProbe("ProbeA", {{"group", c.firstGroup}});
        WriteProbe("ProbeB", {{"group", c.secondGroup}});
        Mgr().OpenWindow<ProbeA>();
        Mgr().OpenWindow<ProbeB>();
        ProbeA* a = ProbeA::Instance();
        ASSERT_NE(a, nullptr);
        // The replaced window is closed through its own (virtual) CloseWindow.
        EXPECT_EQ(a->closeWindowCalls, c.firstClosed ? 1 : 0);
        EXPECT_EQ(a->hasOpen, !c.firstClosed);
        EXPECT_EQ(a->gameObject()->activeSelf(), !c.firstClosed);
        // The list is compared whole, so a stale name, a duplicate or a wrong order fails as well.
        const std::vector<std::string> expected =
            c.firstClosed ? std::vector<std::string>{"ProbeB"} : std::vector<std::string>{"ProbeA", "ProbeB"};
        EXPECT_EQ(Mgr().openList, expected);
        EXPECT_TRUE(ProbeB::Instance()->hasOpen);
    }
}

// Group 0 is exempt when a window opens, but here it is matched like any other number: A and C
// close, while B in group 3 stays.
TEST_F(WindowFixture, CloseGroupWindowZeroClosesEveryOpenGroupZeroWindow) {
    WriteProbe("ProbeA", {{"group", 0}});
    WriteProbe("ProbeB", {{"group", 3}});
    WriteProbe("ProbeC", {{"group", 0}});
    Mgr().OpenWindow<ProbeA>();
    Mgr().OpenWindow<ProbeB>();
    Mgr().OpenWindow<ProbeC>();
    Mgr().CloseGroupWindow(0);
    EXPECT_EQ(Mgr().openList, std::vector<std::string>{"ProbeB"});
    EXPECT_EQ(ProbeA::Instance()->closeWindowCalls, 1);
    EXPECT_EQ(ProbeC::Instance()->closeWindowCalls, 1);
    EXPECT_EQ(ProbeB::Instance()->closeWindowCalls, 0);
    EXPECT_FALSE(ProbeA::Instance()->hasOpen);
    EXPECT_TRUE(ProbeB::Instance()->hasOpen);
}

// The layout may give the window type by name or by number: "Modal" lands under the modal canvas,
// 3 under the system canvas.
TEST_F(WindowFixture, WindowsHangUnderTheCanvasOfTheirTypeAndOpenOnTop) {
    WriteProbe("ProbeA", {{"windowType", "Modal"}});
    WriteProbe("ProbeB", {{"windowType", "Modal"}});
    WriteProbe("ProbeC", {{"windowType", 3}});
    Mgr().OpenWindow<ProbeA>();
    Mgr().OpenWindow<ProbeB>();
    Mgr().OpenWindow<ProbeC>();
    UIRootTwoD* root = UIRootTwoD::Instance();
    EXPECT_EQ(ProbeA::Instance()->transform().parent(), root->modalCanvas);
    EXPECT_EQ(ProbeC::Instance()->transform().parent(), root->systemCanvas);
    EXPECT_EQ(ProbeA::Instance()->gameObject()->name(), "Win_ProbeA");
    // Reopening A puts it above B.
    Mgr().CloseWindow<ProbeA>();
    Mgr().OpenWindow<ProbeA>();
    // Siblings with a higher index are drawn later. A was opened first and so began below B;
    // without the move on reopening it would come back hidden behind it.
    EXPECT_GT(ProbeA::Instance()->transform().GetSiblingIndex(), ProbeB::Instance()->transform().GetSiblingIndex());
}

// Masks are pooled: an opening window takes a free one, closing returns it to the list, and the
// list grows only when none is free.
TEST_F(WindowFixture, MaskedWindowsBorrowTheirOwnMaskAndGiveItBack) {
    WriteProbe("ProbeA", {{"mask", true}});
    WriteProbe("ProbeB", {{"mask", true}});
    Mgr().OpenWindow<ProbeA>();
    Mgr().OpenWindow<ProbeB>();
    ProbeA* a = ProbeA::Instance();
    ProbeB* b = ProbeB::Instance();
    ASSERT_NE(a->mask, nullptr);
    ASSERT_NE(b->mask, nullptr);
    EXPECT_NE(a->mask, b->mask);
    // Two masked windows are open at once, so the pool must have grown to two entries.
    ASSERT_EQ(Mgr().maskItemViewList.size(), 2u);
    for (BaseWindow* w : std::vector<BaseWindow*>{a, b}) {
        engine::GameObject* m = w->mask->ItemGO();
        EXPECT_EQ(w->mask->State(), UIMaskState::Use);
        EXPECT_EQ(m->name(), "Mask");
        EXPECT_TRUE(m->activeSelf());
        // Directly behind its window, on the same canvas.
        EXPECT_EQ(m->transform().parent(), w->transform().parent());
        // The mask's index is exactly one below its window's, for example 2 and 3. Any gap would
        // let another window slip between them and stay undimmed.
        EXPECT_EQ(m->transform().GetSiblingIndex() + 1, w->transform().GetSiblingIndex());
    }
    // The list keeps ownership; this raw pointer serves to recognise the entry later, which works
    // because closing a window leaves its mask in the list.
    MaskItemView* first = Mgr().maskItemViewList[0].get();

    Mgr().CloseWindow<ProbeA>();
    Mgr().CloseWindow<ProbeB>();
    EXPECT_EQ(a->mask, nullptr);
    for (auto& m : Mgr().maskItemViewList) {
        EXPECT_EQ(m->State(), UIMaskState::None);
        EXPECT_FALSE(m->ItemGO()->activeSelf());
    }

    Mgr().OpenWindow<ProbeB>();
    // Both masks are free now, so the search hands out the first entry, whichever window had it
    // before, and the list stays at two.
    EXPECT_EQ(b->mask, first);
    EXPECT_EQ(Mgr().maskItemViewList.size(), 2u);
}

// The close lasts 30 frames and the window is reopened after 10, so the old fade still has 20
// frames to run. The 60 frames that follow outlast it, which would expose a late finish that hides
// the window or returns its mask.
TEST_F(WindowFixture, ReopeningDuringTheCloseAnimationKeepsOneMask) {
    WriteProbe("ProbeA", {{"mask", true}, {"closeAnimType", "ScaleAndAlpha"}, {"animTime", 0.5}});
    Mgr().OpenWindow<ProbeA>();
    Mgr().CloseWindow<ProbeA>();
    Frames(10);
    Mgr().OpenWindow<ProbeA>();
    Frames(60);
    // Adds one for each mask in use. A result of 2 would mean the reopen took a second mask
    // without returning the first; 0 would mean the old close took away the mask of the open
    // window.
    int inUse = 0;
    for (auto& m : Mgr().maskItemViewList) inUse += m->State() == UIMaskState::Use;
    EXPECT_EQ(inUse, 1);
    // The abandoned close fade does not pull the reopened window out again.
    EXPECT_FLOAT_EQ(ProbeA::Instance()->canvasGroup->alpha(), 1.0f);
    Mgr().CloseWindow<ProbeA>();
    Frames(60);
    for (auto& m : Mgr().maskItemViewList) EXPECT_EQ(m->State(), UIMaskState::None);
}

// Expected values for one animation type, used for opening and closing alike. The start values are
// read right after OpenWindow, before any frame; the closed values once the close has finished.
struct AnimCase {
    const char* type;
    bool instant;  // OnOpen / OnClose in the call itself
    Vector3 openStartPos;
    float openStartScale;
    float openStartAlpha;
    // Where the window is left after closing. "Position" ends at the default position, the other
    // types stay at the open one.
    Vector3 closedPos;
    float closedScale;
    float closedAlpha;
};

// Every animation plays on unscaled time: with the game paused it still takes
// exactly animTime (0.5 s = 30 frames of 1/60 s), and the closing step runs
// only at its end.
TEST_F(WindowFixture, OpenAndCloseAnimationsRunOnUnscaledTimeForAnimTime) {
    // The two positions differ so that a case can tell a window waiting at its start from one
    // already in place.
    const Vector3 def{0, -400, 0}, open{0, 20, 0};
    const AnimCase cases[] = {
        {"None", true, open, 1, 1, open, 1, 1},
        {"Position", false, def, 1, 1, def, 1, 1},
        {"Scale", false, open, 0, 1, open, 0, 1},
        {"Alpha", false, open, 1, 0, open, 1, 0},
        {"ScaleAndAlpha", false, open, 0, 0, open, 0, 0},
        {"Custom", true, open, 1, 1, open, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TearDown();
        SetUp();
        WriteProbe("ProbeA", {{"openAnimType", c.type},
                              {"closeAnimType", c.type},
                              {"animTime", 0.5},
                              {"defaultPos", {def.x, def.y, def.z}},
                              {"openPos", {open.x, open.y, open.z}}});
        // Scaled time now stands still, so an animation driven by it would never get to OnOpen.
        engine::Time::timeScale = 0.0f;
        Mgr().OpenWindow<ProbeA>();
        ProbeA* w = ProbeA::Instance();
        engine::Transform& t = w->transform();
        EXPECT_EQ(t.localPosition(), c.openStartPos);
        EXPECT_FLOAT_EQ(t.localScale().x, c.openStartScale);
        EXPECT_FLOAT_EQ(w->canvasGroup->alpha(), c.openStartAlpha);
        EXPECT_EQ(CountSteps("ProbeA.OnOpen"), c.instant ? 1 : 0);
        // "Custom" logs this message once and then opens at once like "None". The count is taken
        // before the close, so it covers the opening alone.
        EXPECT_EQ(CountLogged("未实现"), std::string(c.type) == "Custom" ? 1 : 0);
        // 29 frames are about 0.483 s, just short of 0.5 s, so OnOpen must still be missing for
        // animated types. One more frame completes the time.
        Frames(29);
        EXPECT_EQ(CountSteps("ProbeA.OnOpen"), c.instant ? 1 : 0);
        Frames(1);
        EXPECT_EQ(CountSteps("ProbeA.OnOpen"), 1);
        EXPECT_EQ(t.localPosition(), open);
        EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
        EXPECT_FLOAT_EQ(w->canvasGroup->alpha(), 1.0f);

        Mgr().CloseWindow<ProbeA>();
        EXPECT_EQ(CountSteps("ProbeA.OnClose"), c.instant ? 1 : 0);
        // An animated window has to stay active until its close ends, or the animation could not
        // be seen; an instant one is inactive when the call returns.
        EXPECT_EQ(w->gameObject()->activeSelf(), !c.instant);
        Frames(29);
        EXPECT_EQ(CountSteps("ProbeA.OnClose"), c.instant ? 1 : 0);
        Frames(1);
        EXPECT_EQ(CountSteps("ProbeA.OnClose"), 1);
        EXPECT_FALSE(w->gameObject()->activeSelf());
        EXPECT_EQ(t.localPosition(), c.closedPos);
        EXPECT_FLOAT_EQ(t.localScale().x, c.closedScale);
        EXPECT_FLOAT_EQ(w->canvasGroup->alpha(), c.closedAlpha);
        EXPECT_DOUBLE_EQ(engine::Time::time, 0.0);  // the game clock never moved
    }
}

// The animation takes 0.1 s, or 6 frames, so 10 frames finish it each time. Messages are connected
// before the opening animation and dropped before OnPreClose. No "ProbeA.CloseWindow" is expected,
// because the manager's CloseWindow does not go through the window's virtual one here.
TEST_F(WindowFixture, StepsRunInFrameworkOrder) {
    WriteProbe("ProbeA", {{"openAnimType", "Scale"}, {"closeAnimType", "Scale"}, {"animTime", 0.1}});
    Mgr().OpenWindow<ProbeA>();
    Frames(10);
    Mgr().CloseWindow<ProbeA>();
    Frames(10);
    const std::vector<std::string> expected = {"ProbeA.InitCtrl", "ProbeA.OnPreOpen", "ProbeA.InitMsg",
                                               "ProbeA.OnOpen",   "ProbeA.ClearMsg",  "ProbeA.OnPreClose",
                                               "ProbeA.OnClose"};
    EXPECT_EQ(Steps(), expected);
}

// The close arrives at frame 10 of 30. The opening must be abandoned, not merely overtaken: its
// OnOpen would otherwise fire during the 60 frames that follow, on a window that is closing or
// closed.
TEST_F(WindowFixture, ClosingDuringTheOpeningAnimationSkipsOnOpen) {
    WriteProbe("ProbeA", {{"openAnimType", "Position"}, {"closeAnimType", "Scale"}, {"animTime", 0.5},
                          {"defaultPos", {0, -300, 0}}});
    Mgr().OpenWindow<ProbeA>();
    Frames(10);
    Mgr().CloseWindow<ProbeA>();
    Frames(60);
    EXPECT_EQ(CountSteps("ProbeA.OnOpen"), 0);
    EXPECT_EQ(CountSteps("ProbeA.OnClose"), 1);
    EXPECT_FALSE(ProbeA::Instance()->gameObject()->activeSelf());
}

// The second call must neither repeat OnPreOpen nor list the name twice, as a duplicate would
// survive a single close.
TEST_F(WindowFixture, OpeningAnOpenWindowDoesNothing) {
    WriteProbe("ProbeA", {});
    Mgr().OpenWindow<ProbeA>();
    Mgr().OpenWindow<ProbeA>();
    EXPECT_EQ(CountSteps("ProbeA.OnPreOpen"), 1);
    EXPECT_EQ(Mgr().openList, std::vector<std::string>{"ProbeA"});
}

// Closing looks the window up by the same route as opening, so an unknown one is loaded first. It
// gets InitCtrl, but no OnPreClose or OnClose, since it was never open.
TEST_F(WindowFixture, ClosingANeverOpenedWindowCreatesItHidden) {
    WriteProbe("ProbeA", {});
    Mgr().CloseWindow<ProbeA>();
    // The key is counted first because reading a map with [] inserts a missing key and would hide
    // that the window was never registered.
    ASSERT_EQ(Mgr().allList.count("ProbeA"), 1u);
    BaseWindow* w = Mgr().allList["ProbeA"];
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Steps(), std::vector<std::string>{"ProbeA.InitCtrl"});
    EXPECT_FALSE(w->hasOpen);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_TRUE(Mgr().openList.empty());
    for (const auto& l : engine::Log::Captured()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

// A failed load is remembered as a null entry under the name. Later calls find that entry and
// report the missing window without trying the layout again.
TEST_F(WindowFixture, WindowsThatCannotBeMadeAreLoggedOnceAndRefusedAfter) {
    WriteWindow("Bare", "", {});  // a layout without a window component
    struct Case {
        std::string name;
        std::string firstError;
    };
    const Case cases[] = {
        {"Nowhere", "无法获得窗口Nowhere资源！"},
        {"Bare", "预制上没有挂对应的脚本:Bare"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::ClearCapture();
        Mgr().OpenWindow(c.name);
        EXPECT_TRUE(LoggedAt(engine::LogLevel::Error, c.firstError));
        EXPECT_TRUE(LoggedAt(engine::LogLevel::Error, "open window fail window is null " + c.name));
        ASSERT_EQ(Mgr().allList.count(c.name), 1u);
        EXPECT_EQ(Mgr().allList[c.name], nullptr);
        EXPECT_EQ(Mgr().GetWindow(c.name), nullptr);

        // Clearing the log here makes the counts below cover the second request alone.
        engine::Log::ClearCapture();
        Mgr().CloseWindow(c.name);
        EXPECT_EQ(CountLogged(c.firstError), 0);  // the name stays refused without another look
        EXPECT_TRUE(LoggedAt(engine::LogLevel::Error, "open window fail window is null " + c.name));
        EXPECT_TRUE(Mgr().openList.empty());
    }
}

// The second root notices the first as soon as it is instantiated: the log line and the pending
// destroy are there before any frame runs. The object itself leaves the scene during the next
// frame, so the instance count is checked after one.
TEST_F(WindowFixture, ASecondUiRootDestroysItself) {
    UIRootTwoD* first = UIRootTwoD::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(CountLogged(" UIRoot2D Already Awaked !!! "));
    const engine::GameObject* tmpl = engine::Resources::LoadPrefab("ui/UIRoot");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* second = engine::Engine::Get().scene().Instantiate(*tmpl, nullptr);
    EXPECT_TRUE(LoggedAt(engine::LogLevel::Info, " UIRoot2D Already Awaked !!! "));
    EXPECT_TRUE(second->IsDestroyPending());
    EXPECT_EQ(UIRootTwoD::Instance(), first);
    Frames(1);
    EXPECT_EQ(engine::Engine::Get().scene().FindObjectsOfType<UIRootTwoD>().size(), 1u);
}

TEST_F(WindowFixture, TapOutsideTheContentClosesThroughTheWindowsOwnCloseWindow) {
    WriteProbe("ProbeA", {{"closeOnEmpty", true}, {"windowType", "Modal"}});
    Mgr().OpenWindow<ProbeA>();
    ProbeA* w = ProbeA::Instance();
    engine::GameObject* catcher = w->emptyClose;
    ASSERT_NE(catcher, nullptr);
    EXPECT_EQ(catcher->name(), "EmptyClose");
    EXPECT_EQ(catcher->transform().parent(), &w->transform());
    // Index 0 puts the catcher behind the window's other children, so a tap on the content reaches
    // the content first.
    EXPECT_EQ(catcher->transform().GetSiblingIndex(), 0);
    Frames(1);

    auto tap = [](engine::Vector2 p) {
        engine::EventSystem::PointerDown(p);
        engine::EventSystem::PointerUp(p);
    };
    // The screen is 720 x 1280 and the centred panel 300 x 200, so it spans x 210 to 510 and y 540
    // to 740. This tap hits its middle, while (40, 1200) lies outside on both axes.
    tap({360, 640});  // on the content panel
    EXPECT_EQ(w->closeWindowCalls, 0);
    EXPECT_TRUE(w->hasOpen);
    tap({40, 1200});  // the empty area
    EXPECT_EQ(w->closeWindowCalls, 1);
    EXPECT_FALSE(w->hasOpen);
    EXPECT_TRUE(Mgr().openList.empty());
}

// CloseTopPopup returns whether it closed something. With one screen and two pop-ups open it
// returns true twice, then false, and the "Normal" window stays open throughout.
TEST_F(WindowFixture, BackClosesTheTopMostPopupOnlyAndLeavesTheScreensAlone) {
    WriteProbe("ProbeA", {{"windowType", "Normal"}});
    WriteProbe("ProbeB", {{"windowType", "Modal"}});
    WriteProbe("ProbeC", {{"windowType", "Modal"}});
    // Only a screen open (the main screen): nothing to close.
    Mgr().OpenWindow<ProbeA>();
    EXPECT_FALSE(Mgr().CloseTopPopup());
    EXPECT_TRUE(ProbeA::Instance()->hasOpen);
    // Two pop-ups: the one opened last is on top and goes first, through its own CloseWindow().
    Mgr().OpenWindow<ProbeB>();
    Mgr().OpenWindow<ProbeC>();
    EXPECT_TRUE(Mgr().CloseTopPopup());
    EXPECT_EQ(ProbeC::Instance()->closeWindowCalls, 1);
    EXPECT_TRUE(ProbeB::Instance()->hasOpen);
    EXPECT_TRUE(Mgr().CloseTopPopup());
    EXPECT_FALSE(ProbeB::Instance()->hasOpen);
    EXPECT_FALSE(Mgr().CloseTopPopup());
    EXPECT_EQ(Mgr().openList, std::vector<std::string>{"ProbeA"});
}

}  // namespace
}  // namespace windowtest
