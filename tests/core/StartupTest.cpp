// Start-up of the entry component, the game states, focus and quit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "CoreFixture.h"
#include "support/TempDir.h"
#include "core/GameStateMgr.h"
#include "core/Launch.h"
#include "core/LoadSceneMgr.h"
#include "core/CoDelegator.h"
#include "core/Send.h"
#include "core/SoundMgr.h"
#include "platform/scene/GameObject.h"

namespace {

// Boots the entry component in the engine's scene and judges it by the messages it posts, the game
// state it ends in, the captured log and the objects left in the scene. An observer on Send counts
// each posted SendType in `posts` and keeps the float carried by LoadingProgress in `progress`.
// SetUp does not create the entry object, so a test that needs a running game calls Boot first.
struct StartupTest : CoreFixture {
    std::map<SendType, int> posts;
    std::vector<float> progress;
    void SetUp() override {
        CoreFixture::SetUp();
        Send::SetObserver([this](SendType t, MsgArgs a) {
            ++posts[t];
            if (t == SendType::LoadingProgress) progress.push_back(ArgAt(a, 0).As<float>());
        });
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        Send::SetObserver(nullptr);
        CoreFixture::TearDown();
    }
    Launch* Boot() {
        engine::GameObject* entry = engine::Engine::Get().scene().CreateGameObject("Launch");
        Launch* l = entry->AddComponent<Launch>();
        Frames(1);
        return l;
    }
};

}  // namespace

TEST_F(StartupTest, EmptyStoreStartsInBattleWithOneStartBattle) {
    Launch* l = Boot();
    // Fatal on purpose: the next two lines index the first two entries.
    ASSERT_GE(engine::Log::Captured().size(), 2u);
    EXPECT_EQ(engine::Log::Captured()[0].text, " Launch Awake Begin......");
    EXPECT_EQ(engine::Log::Captured()[1].text, " VormelFrameWork Version:0.1.5");
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
    EXPECT_EQ(GameStateMgr::Instance().PreState(), GameState::Loading);
    EXPECT_EQ(posts[SendType::StartBattle], 1);
    // Indexing the map adds a zero for a type that was never posted, so a missing entry reads as
    // 0.
    EXPECT_EQ(posts[SendType::SaveGame], 0);
    // The entry object carries its services and survives scene changes.
    EXPECT_NE(l->gameObject()->GetComponent<CoDelegator>(), nullptr);
    EXPECT_NE(l->gameObject()->GetComponent<SoundMgr>(), nullptr);
    EXPECT_TRUE(l->gameObject()->dontDestroyOnLoad);
    // Five more frames leave the count at 1: entering Battle posts StartBattle, staying in it does
    // not.
    Frames(5);
    EXPECT_EQ(posts[SendType::StartBattle], 1);
}

TEST_F(StartupTest, FocusLossSavesOnceRegainSavesNothingQuitSaves) {
    Launch* l = Boot();
    l->OnApplicationFocus(false);
    EXPECT_EQ(posts[SendType::SaveGame], 1);
    l->OnApplicationFocus(true);
    EXPECT_EQ(posts[SendType::SaveGame], 1);
    // Quitting saves again even though the focus loss already did, so the count goes from 1 to 2.
    l->OnApplicationQuit();
    EXPECT_EQ(posts[SendType::SaveGame], 2);
}

TEST_F(StartupTest, SwitchingToTheSameStateIsReportedAndStillRuns) {
    Boot();
    // Boot already ended in Battle, so this repeats the current state; the count of 2 below shows
    // that the report does not stop the switch.
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    EXPECT_TRUE(Logged("The Same State, Please Check Code"));
    EXPECT_EQ(posts[SendType::StartBattle], 2);
}

TEST_F(StartupTest, UndefinedStateIsReportedAndOpensNothing) {
    Boot();
    // Drops the lines logged while booting, so the search below sees only what this switch logs.
    engine::Log::ClearCapture();
    GameStateMgr::Instance().SwitchState(static_cast<GameState>(7));
    EXPECT_TRUE(Logged("Undefined:7"));
    EXPECT_EQ(static_cast<int>(GameStateMgr::Instance().curState), 7);
    for (const auto& line : engine::Log::Captured()) EXPECT_EQ(line.text.find("open window fail"), std::string::npos);
}

TEST_F(StartupTest, SecondEntryComponentIsNotDestroyedButSecondSingletonIs) {
    engine::GameObject* a = engine::Engine::Get().scene().CreateGameObject("A");
    a->AddComponent<CoDelegator>();
    engine::GameObject* b = engine::Engine::Get().scene().CreateGameObject("B");
    b->AddComponent<CoDelegator>();
    EXPECT_TRUE(Logged("has instance destory CoDelegator"));
    EXPECT_EQ(CoDelegator::Instance(), a->GetComponent<CoDelegator>());
    // The duplicate's object is only marked here; it leaves the scene during the next frame.
    EXPECT_TRUE(b->IsDestroyPending());
    Frames(1);
    EXPECT_EQ(engine::Engine::Get().scene().Find("B"), nullptr);
}

TEST_F(StartupTest, StepwiseSceneLoadPostsProgressEachFrameThenSwitchesOnce) {
    namespace fs = std::filesystem;
    engine::testing::TempDir temp;
    const fs::path dir = temp.Path();
    fs::create_directories(dir / "Scene");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // load reads it.
    std::ofstream(dir / "Scene" / "Next.json") << R"({"name":"Next","children":[{"name":"Ground"}]})";
    engine::Resources::SetRoot(dir.string());
    engine::Resources::ClearCache();

    engine::GameObject* keep = engine::Engine::Get().scene().CreateGameObject("Keep");
    keep->dontDestroyOnLoad = true;
    engine::Engine::Get().scene().CreateGameObject("Old");
    LoadSceneMgr::Instance().LoadScene("Next", GameState::Main);
    EXPECT_EQ(progress.size(), 1u);  // the first in the frame the load starts
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
    Frames(10);
    ASSERT_GE(progress.size(), 2u);
    // Progress stays below 1, so the end of a load shows in the state switch and not in a final
    // value.
    for (float p : progress) EXPECT_LT(p, 1.0f);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    const size_t seen = progress.size();
    Frames(5);
    EXPECT_EQ(progress.size(), seen);
    EXPECT_NE(engine::Engine::Get().scene().Find("Ground"), nullptr);
    EXPECT_NE(engine::Engine::Get().scene().Find("Keep"), nullptr);
    EXPECT_EQ(engine::Engine::Get().scene().Find("Old"), nullptr);
    engine::Resources::ClearCache();
}
