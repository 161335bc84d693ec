// The screen of the GameOver state. It binds no controls and shows its
// layout as it is.
#pragma once
#include "ui/BaseWindowWrapper.h"

class GameOverWindow : public BaseWindowWrapper<GameOverWindow> {
    AR_COMPONENT(GameOverWindow)
};
