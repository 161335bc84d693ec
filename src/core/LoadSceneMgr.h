// Loads a scene by name, at once or step by step with progress messages, and
// then enters the given game state. The game itself runs in one scene.
#pragma once
#include <string>

#include "core/GameEnums.h"
#include "core/Singleton.h"

class LoadSceneMgr : public Singleton<LoadSceneMgr> {
public:
    void Init() {}
    void Clear() {}
    void LoadScene(const std::string& sceneName, GameState nextState, bool syn = false);
};
