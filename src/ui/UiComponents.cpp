/*
 * Fills the shared component registry with the window types, in one function that keeps no state
 * of its own. A new window class needs both its include and its registration here before a layout
 * can name it.
 */
#include "ui/UiComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "ui/BattleWindow.h"
#include "ui/CEOUpgradeWindow.h"
#include "ui/CEOWindow.h"
#include "ui/FlyRewardWindow.h"
#include "ui/GameOverWindow.h"
#include "ui/LoadingWindow.h"
#include "ui/MainWindow.h"
#include "ui/MissionWindow.h"
#include "ui/MsgTipWindow.h"
#include "ui/OfflineWindow.h"
#include "ui/RateWindow.h"
#include "ui/ResetFloorWindow.h"
#include "ui/ResetProgressWindow.h"
#include "ui/SettingsWindow.h"
#include "ui/ShopWindow.h"
#include "ui/SignWindow.h"
#include "ui/SpinWindow.h"
#include "ui/TopDataWindow.h"
#include "ui/UIRootTwoD.h"
#include "ui/UpgradeAirportWindow.h"
#include "ui/UpgradeWindow.h"
#include "ui/WindowInfo.h"

void RegisterUiComponents() {
    // The registry is taken by reference, so each call below adds to the one shared instance.
    auto& r = engine::ComponentRegistry::Get();
    r.Register<WindowInfo>();
    r.Register<UIRootTwoD>();
    r.Register<LoadingWindow>();
    r.Register<MainWindow>();
    r.Register<GameOverWindow>();
    r.Register<MsgTipWindow>();
    r.Register<TopDataWindow>();
    r.Register<UpgradeAirportWindow>();
    r.Register<ResetFloorWindow>();
    r.Register<SettingsWindow>();
    r.Register<ResetProgressWindow>();
    r.Register<BattleWindow>();
    r.Register<UpgradeWindow>();
    r.Register<MissionWindow>();
    r.Register<CEOWindow>();
    r.Register<CEOUpgradeWindow>();
    // This window and the next register through their own static functions, which receive the same
    // registry; what they add is decided in their classes.
    OfflineWindow::Register(r);
    FlyRewardWindow::Register(r);
    r.Register<ShopWindow>();
    r.Register<SpinWindow>();
    r.Register<RateWindow>();
    r.Register<SignWindow>();
}
