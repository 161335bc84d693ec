/*
 * Steps the tip window through its life in fixed frames and checks its state at the edges of each
 * phase. Show opens the window or, if it is already up, only swaps the text. Scaled time then
 * counts up to closeTime, or a press cuts the wait short. The close animation runs for half a
 * second behind a pending delay, after which the window is hidden and leaves the open list.
 */
#include <string>

#include "core/CoreFixture.h"
#include "platform/render/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"

namespace {

// Frames of 1/60 s: 1.5 s is frame 90, 2.0 s frame 120.
struct MsgTipTest : CoreFixture {
    static MsgTipWindow* Tip() { return MsgTipWindow::Instance(); }
    // Compares the whole list, so a second open window or a duplicate entry fails too. Stays true
    // during the close animation.
    static bool Open() { return Tip()->hasOpen && WindowMgr::Instance().openList == std::vector<std::string>{"MsgTipWindow"}; }
    static bool Closing() { return Tip()->m_anim->IsPlaying("Close") && Tip()->coDelay.IsValid(); }
};

TEST_F(MsgTipTest, ControlsAreBoundFromTheLayout) {
    MsgTipWindow* tip = Tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_NE(tip->txtTitle, nullptr);
    ASSERT_NE(tip->m_anim, nullptr);
    EXPECT_NE(tip->m_anim->FindClip("Close"), nullptr);
    EXPECT_NE(tip->btnClose, nullptr);
    EXPECT_FLOAT_EQ(tip->closeTime, 1.5f);
    EXPECT_EQ(tip->windowInfo()->windowType, WindowType::Tips);
}

TEST_F(MsgTipTest, ASecondTipReplacesTheTextWithoutRestartingTheCount) {
    MsgTipWindow::Show("Not enough money!");
    EXPECT_TRUE(Open());
    EXPECT_EQ(MsgTipWindow::ShownText(), "Not enough money!");
    Frames(60);
    // One second is already counted here; a restart would move the close from frame 90 to frame
    // 150.
    MsgTipWindow::Show("Not enough diamonds");
    EXPECT_EQ(Tip()->txtTitle->text, "Not enough diamonds");
    Frames(29);  // 1.483 s
    EXPECT_FALSE(Closing());
    Frames(1);  // 1.5 s: the close animation starts
    EXPECT_TRUE(Closing());
    Frames(29);  // 1.983 s
    EXPECT_TRUE(Open());
    EXPECT_EQ(MsgTipWindow::ShownText(), "Not enough diamonds");
    Frames(1);  // 2.0 s
    EXPECT_FALSE(Tip()->hasOpen);
    EXPECT_FALSE(Tip()->gameObject()->activeSelf());
    EXPECT_TRUE(WindowMgr::Instance().openList.empty());
    EXPECT_FALSE(Tip()->coDelay.IsValid());
    EXPECT_EQ(MsgTipWindow::ShownText(), std::nullopt);
}

TEST_F(MsgTipTest, TheCloseButtonStartsTheCloseOnTheNextFrameOnce) {
    MsgTipWindow::Show("The airport is not unlocked!");
    Frames(12);  // 0.2 s
    Tip()->btnClose->Click();
    EXPECT_FALSE(Closing());
    Frames(1);
    EXPECT_TRUE(Closing());
    Frames(10);
    // Frame 10 of the 30-frame close: restarting it here would keep the tip open past the last
    // check.
    Tip()->btnClose->Click();  // already closing: ignored
    Frames(19);
    EXPECT_TRUE(Open());
    Frames(1);  // 0.5 s after the trigger
    EXPECT_FALSE(Tip()->hasOpen);
}

TEST_F(MsgTipTest, APausedGameKeepsTheTipOpenUntilTimeRunsAgain) {
    engine::Time::timeScale = 0.0f;
    MsgTipWindow::Show("Paused");
    Frames(600);
    EXPECT_TRUE(Open());
    EXPECT_FALSE(Closing());
    EXPECT_FLOAT_EQ(Tip()->curTime, 0.0f);
    engine::Time::timeScale = 1.0f;
    Frames(120);
    EXPECT_FALSE(Tip()->hasOpen);
}

TEST_F(MsgTipTest, ATipAfterTheCloseOpensAnewWithAFreshCount) {
    MsgTipWindow::Show("First");
    Frames(120);
    ASSERT_FALSE(Tip()->hasOpen);
    MsgTipWindow::Show("Second");
    EXPECT_TRUE(Open());
    // A count left at 1.5 s would close the second tip almost at once.
    EXPECT_FLOAT_EQ(Tip()->curTime, 0.0f);
    Frames(89);
    EXPECT_FALSE(Closing());
    Frames(31);
    EXPECT_FALSE(Tip()->hasOpen);
}

}  // namespace
