#include "progression/ShopActions.h"

#include <algorithm>
#include <string_view>

#include "platform/ui/Button.h"
#include "ui/ShopWindow.h"
#include "ui/SpinWindow.h"
#include "ui/WindowMgr.h"

namespace {

bool IsOpen(std::string_view name) {
    const auto& open = WindowMgr::Instance().openList;
    return std::find(open.begin(), open.end(), name) != open.end();
}

// The window as the window manager holds it now, opened first when it is not up.
template <class W>
W* OpenedWindow() {
    if (!IsOpen(W::kTypeName)) WindowMgr::Instance().OpenWindow<W>();
    return dynamic_cast<W*>(WindowMgr::Instance().GetWindow(W::kTypeName));
}

// The spin window if it has been made; the wheel cannot turn before.
SpinWindow* MadeSpinWindow() {
    const auto& all = WindowMgr::Instance().allList;
    const auto it = all.find(SpinWindow::kTypeName);
    return it == all.end() ? nullptr : dynamic_cast<SpinWindow*>(it->second);
}

}  // namespace

bool ActBuy(int itemId) {
    // A shop opened only for this purchase is closed again, as a player would.
    const bool wasOpen = IsOpen(ShopWindow::kTypeName);
    ShopWindow* shop = OpenedWindow<ShopWindow>();
    GroupItemView* card = shop ? shop->FindCard(itemId) : nullptr;
    if (card && card->button) card->button->Click();
    if (!wasOpen) WindowMgr::Instance().CloseWindow<ShopWindow>();
    return card && card->button;
}

bool SpinTurning() {
    const SpinWindow* spin = MadeSpinWindow();
    return spin && spin->Turning();
}

bool ActSpin() {
    if (SpinTurning()) return false;
    SpinWindow* spin = OpenedWindow<SpinWindow>();
    if (!spin || !spin->btnSpin) return false;
    spin->btnSpin->Click();
    return true;
}
