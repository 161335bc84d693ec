/*
 * Records the new state, closes the open window groups and opens that state's windows; entering
 * Battle also starts the battle, which ends by sending a message.
 */
#include "core/GameStateMgr.h"

#include <fmt/format.h>

#include "core/Send.h"
#include "platform/log/Log.h"
#include "progression/OfflineMgr.h"
#include "ui/WindowMgr.h"

void GameStateMgr::SwitchState(GameState state) {
    if (curState == state) engine::Log::Error("The Same State, Please Check Code");
    preState = curState;
    // Stored before any window opens, so code run by the new windows already reads the new state.
    curState = state;
    constexpr int kStateCount = 5;
    // Closing comes before the switch below, since closing afterwards could take the new state's
    // windows down too.
    for (int group = 0; group < kStateCount; ++group) WindowMgr::Instance().CloseGroupWindow(group);
    switch (state) {
        case GameState::None:
            break;
        case GameState::Loading:
            WindowMgr::Instance().OpenWindow("LoadingWindow");
            break;
        case GameState::Main:
            WindowMgr::Instance().OpenWindow("MainWindow");
            break;
        case GameState::Battle:
            WindowMgr::Instance().OpenWindow("BattleWindow");
            WindowMgr::Instance().OpenWindow("TopDataWindow");
            BattleMgr::Instance().StartBattle();
            break;
        case GameState::GameOver:
            WindowMgr::Instance().OpenWindow("GameOverWindow");
            break;
        default:
            engine::Log::Error(fmt::format("Undefined:{}", static_cast<int32_t>(state)));
            break;
    }
}

void BattleMgr::StartBattle() {
    // Offline accounting resumes first, so it is already running when the message goes out.
    OfflineMgr::Instance().OnPause(false);
    Send::SendMsg(SendType::StartBattle);
}
