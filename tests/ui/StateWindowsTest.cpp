/*
 * Checks the windows tied to game states against the real window manager, state manager and
 * message bus. The tests drive the code through state switches and posted messages, then read the
 * result from the manager's list of open windows or straight from the window's controls. The
 * managers are singletons, so within a test each step starts from what the previous one left
 * behind.
 */
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/GameStateMgr.h"
#include "core/Send.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/GameOverWindow.h"
#include "ui/LoadingWindow.h"
#include "ui/MainWindow.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"

namespace {

using StateWindowsTest = CoreFixture;

// Walks the tree depth first, adding a parent's text before those of its children; out is appended
// to, never cleared.
void CollectTexts(const engine::GameObject& go, std::vector<const engine::Text*>& out) {
    if (auto* t = go.GetComponent<engine::Text>()) out.push_back(t);
    for (const auto& ch : go.children()) CollectTexts(*ch, out);
}

TEST_F(StateWindowsTest, ShippedLayoutsHaveTheirWindowAndReadableText) {
    struct Case {
        const char* name;
        WindowType type;
        int group;
    };
    // Group 1: the full-screen state screens, closed by every state switch.
    // Group 9: the tip, which no state switch closes.
    const Case cases[] = {
        {"LoadingWindow", WindowType::Normal, 1},
        {"MainWindow", WindowType::Normal, 1},
        {"GameOverWindow", WindowType::Normal, 1},
        {"MsgTipWindow", WindowType::Tips, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseWindow* w = WindowMgr::Instance().GetWindow(c.name);
        // An assert, not an expect: the lines below dereference w, so a null ends the whole test,
        // later cases included.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ClassName(), c.name);
        EXPECT_EQ(w->windowInfo()->windowType, c.type);
        EXPECT_EQ(w->windowInfo()->group, c.group);
        std::vector<const engine::Text*> texts;
        CollectTexts(*w->gameObject(), texts);
        // Without this, a layout with no text at all would pass the size check below, whose loop
        // would not run.
        EXPECT_FALSE(texts.empty());
        for (const engine::Text* t : texts) EXPECT_GE(t->fontSize, 28.0f) << t->gameObject()->name();
    }
    // The layouts and the UI root load without a single problem report.
    for (const auto& l : engine::Log::Captured()) EXPECT_EQ(l.level, engine::LogLevel::Info) << l.text;
}

TEST_F(StateWindowsTest, EachStateSwitchLeavesOnlyItsOwnScreenOpen) {
    struct Step {
        GameState state;
        std::vector<std::string> open;
    };
    // Order matters: None must close GameOverWindow and leave nothing open, and the last step then
    // enters Main from that empty list.
    const Step steps[] = {
        {GameState::Loading, {"LoadingWindow"}},
        {GameState::Main, {"MainWindow"}},
        {GameState::GameOver, {"GameOverWindow"}},
        {GameState::None, {}},
        {GameState::Main, {"MainWindow"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.state));
        GameStateMgr::Instance().SwitchState(s.state);
        EXPECT_EQ(WindowMgr::Instance().openList, s.open);
    }
}

TEST_F(StateWindowsTest, ATipOutlivesAStateSwitch) {
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    MsgTipWindow::Show("Welcome aboard");
    GameStateMgr::Instance().SwitchState(GameState::Main);
    // The comparison covers order too: the tip was opened before MainWindow, so it comes first,
    // and LoadingWindow is gone.
    EXPECT_EQ(WindowMgr::Instance().openList, (std::vector<std::string>{"MsgTipWindow", "MainWindow"}));
}

TEST_F(StateWindowsTest, TheLoadingBarFollowsProgressOnlyWhileOpen) {
    WindowMgr::Instance().OpenWindow<LoadingWindow>();
    LoadingWindow* w = LoadingWindow::Instance();
    ASSERT_NE(w->imgBar, nullptr);
    ASSERT_NE(w->txtProgress, nullptr);
    EXPECT_EQ(w->imgBar->type, engine::Image::ImageType::Filled);
    EXPECT_FLOAT_EQ(w->imgBar->fillAmount, 0.0f);
    Send::Post(SendType::LoadingProgress, 0.425f);
    EXPECT_FLOAT_EQ(w->imgBar->fillAmount, 0.425f);
    // 0.425 is 42.5 percent, and the label shows 42, not 43.
    EXPECT_EQ(w->txtProgress->text, "42%");
    EXPECT_EQ(w->gameObject()->Find("Root/txtTitle")->GetComponent<engine::Text>()->text, "Air Routes");

    WindowMgr::Instance().CloseWindow<LoadingWindow>();
    Send::Post(SendType::LoadingProgress, 0.9f);
    // The closed window's controls can still be read through w, and they keep the last value
    // received, not 0.9.
    EXPECT_FLOAT_EQ(w->imgBar->fillAmount, 0.425f);
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::LoadingProgress), 0u);
    // Reopened, it starts from an empty bar.
    WindowMgr::Instance().OpenWindow<LoadingWindow>();
    // Read through the pointer taken before closing, so the same window object is reused and
    // opening it must reset the old 0.425.
    EXPECT_FLOAT_EQ(w->imgBar->fillAmount, 0.0f);
    EXPECT_EQ(w->txtProgress->text, "0%");
}

}  // namespace
