// The screen of the Main state: the title card. It binds no controls and
// shows its layout as it is.
#pragma once
#include "ui/BaseWindowWrapper.h"

class MainWindow : public BaseWindowWrapper<MainWindow> {
    AR_COMPONENT(MainWindow)
};
