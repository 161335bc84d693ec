// The tutorial step: announced at the start, advanced by NextGuide, step 2
// reverts to 1 on restart, silent once finished.
#include <gtest/gtest.h>

#include "../core/CoreFixture.h"
#include "core/Send.h"
#include "progression/GuideMgr.h"

namespace {

// The fixture counts SetGuide messages through the Send observer, so the tests check how often a
// step is announced as well as which step is stored. Start() rebuilds the singletons over whatever
// the store already holds, which is how a test acts out a saved game or a restart. The count is
// not reset by Start(), so it runs on across several starts in one test.
struct GuideTest : CoreFixture {
    int announced = 0;
    void SetUp() override {
        CoreFixture::SetUp();
        Send::SetObserver([this](SendType t, MsgArgs) {
            if (t == SendType::SetGuide) ++announced;
        });
    }
    void TearDown() override {
        // The observer captures this, so it has to go before the fixture does; a later message
        // would otherwise call into a destroyed object.
        Send::SetObserver(nullptr);
        CoreFixture::TearDown();
    }
    GuideMgr& Start() {
        Singletons::ResetAllForTests();
        GuideMgr::Instance().Init();
        Send::SendMsg(SendType::StartBattle);
        return GuideMgr::Instance();
    }
};

}  // namespace

TEST_F(GuideTest, FreshInstallAnnouncesStepZeroAndAdvances) {
    GuideMgr& g = Start();
    EXPECT_EQ(g.GuideIndex(), 0);
    EXPECT_TRUE(g.canGuide);
    EXPECT_EQ(announced, 1);
    Send::SendMsg(SendType::NextGuide);
    EXPECT_EQ(g.GuideIndex(), 1);
    EXPECT_EQ(store.GetInt("GUIDE_INDEX"), 1);
    EXPECT_EQ(announced, 2);
}

TEST_F(GuideTest, RestartDuringTheRouteStepGoesBackToTheViewStep) {
    store.SetInt("GUIDE_INDEX", 2);
    GuideMgr& g = Start();
    EXPECT_EQ(g.GuideIndex(), 1);
    EXPECT_EQ(store.GetInt("GUIDE_INDEX"), 1);
    EXPECT_EQ(announced, 1);
}

TEST_F(GuideTest, FinishedTutorialAnnouncesOnceThenNothing) {
    store.SetInt("GUIDE_INDEX", 3);
    GuideMgr& g = Start();
    Send::SendMsg(SendType::NextGuide);
    EXPECT_EQ(g.GuideIndex(), 4);
    EXPECT_FALSE(g.canGuide);
    // One announcement comes from the start at step 3 and one from the move to 4.
    EXPECT_EQ(announced, 2);
    Send::SendMsg(SendType::StartBattle);
    EXPECT_EQ(announced, 2);
    store.SetInt("GUIDE_INDEX", 7);  // out of range: no hints at all
    Start();
    EXPECT_FALSE(GuideMgr::Instance().canGuide);
    EXPECT_EQ(announced, 2);
}
