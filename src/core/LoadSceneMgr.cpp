/*
 * Enters the Loading state, loads the scene either within the call or in a coroutine, and switches
 * to the requested state once loading is done.
 */
#include "core/LoadSceneMgr.h"

#include <memory>

#include "core/CoDelegator.h"
#include "core/GameStateMgr.h"
#include "core/Send.h"
#include "platform/scene/SceneLoader.h"

namespace {
// Takes the name by value, since the coroutine can outlive the string LoadScene was given.
engine::Routine StepwiseLoad(std::string sceneName, GameState nextState) {
    std::shared_ptr<engine::AsyncSceneLoad> op = engine::SceneLoader::LoadSceneAsync(sceneName);
    // Progress goes out once a frame while below 1; a load already at 1 sends none.
    while (op->progress() < 1.0f) {
        Send::Post(SendType::LoadingProgress, op->progress());
        co_await engine::NextFrame{};
    }
    GameStateMgr::Instance().SwitchState(nextState);
}
}  // namespace

void LoadSceneMgr::LoadScene(const std::string& sceneName, GameState nextState, bool syn) {
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    if (syn) {
        engine::SceneLoader::LoadScene(sceneName);
        GameStateMgr::Instance().SwitchState(nextState);
        return;
    }
    CoDelegator::Coroutine(StepwiseLoad(sceneName, nextState), "LoadScene");
}
