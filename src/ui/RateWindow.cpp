/*
 * Wires three buttons to two answers: yes starts the rating flow and closes the window, the other
 * two just close it. The handlers capture nothing and reach the window through the window manager.
 */
#include "ui/RateWindow.h"

#include "core/Util.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "progression/RateMgr.h"
#include "ui/WindowMgr.h"

namespace {
enum Slot { kYes = 1, kNo };
// Its X answers "later", as "Not now" does: nothing is saved either way.
void Later() { WindowMgr::Instance().CloseWindow<RateWindow>(); }
}  // namespace

void RateWindow::InitCtrl() {
    btnYes = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnYes");
    btnNo = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnNo");
    btnClose = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnClose");
}

void RateWindow::InitMsg() {
    if (btnYes)
        btnYes->AddListener(this, kYes, [] {
            RateMgr::Instance().ShowRate();
            WindowMgr::Instance().CloseWindow<RateWindow>();
        });
    // Both buttons carry the same slot number, so ClearMsg can take them off in one loop with that
    // number.
    for (engine::Button* b : {btnNo, btnClose})
        if (b) b->AddListener(this, kNo, Later);
}

void RateWindow::ClearMsg() {
    if (btnYes) btnYes->RemoveListener(this, kYes);
    for (engine::Button* b : {btnNo, btnClose})
        if (b) b->RemoveListener(this, kNo);
}
