// Owns the game state and opens the windows that belong to each state.
#pragma once
#include "core/GameEnums.h"
#include "core/Singleton.h"

class GameStateMgr : public Singleton<GameStateMgr> {
public:
    GameState curState = GameState::None;

    void Init() {}
    void Clear() {}
    // Closes window groups 0..4 and opens the new state's windows; switching
    // to the current state is reported but still carried out.
    void SwitchState(GameState state);
    GameState PreState() const { return preState; }

private:
    GameState preState = GameState::None;
};

class BattleMgr : public Singleton<BattleMgr> {
public:
    // Resumes offline accounting, then announces StartBattle.
    void StartBattle();
};
