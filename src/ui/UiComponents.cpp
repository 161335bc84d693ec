#include "ui/UiComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "ui/GameOverWindow.h"
#include "ui/LoadingWindow.h"
#include "ui/MainWindow.h"
#include "ui/MsgTipWindow.h"
#include "ui/UIRootTwoD.h"
#include "ui/WindowInfo.h"

void RegisterUiComponents() {
    auto& r = engine::ComponentRegistry::Get();
    r.Register<WindowInfo>();
    r.Register<UIRootTwoD>();
    r.Register<LoadingWindow>();
    r.Register<MainWindow>();
    r.Register<GameOverWindow>();
    r.Register<MsgTipWindow>();
}
