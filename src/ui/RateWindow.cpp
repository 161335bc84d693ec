#include "ui/RateWindow.h"

#include "core/Util.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "progression/RateMgr.h"
#include "ui/WindowMgr.h"

namespace {
enum Slot { kYes = 1, kNo };
}  // namespace

void RateWindow::InitCtrl() {
    btnYes = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnYes");
    btnNo = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnNo");
}

void RateWindow::InitMsg() {
    if (btnYes)
        btnYes->AddListener(this, kYes, [] {
            RateMgr::Instance().ShowRate();
            WindowMgr::Instance().CloseWindow<RateWindow>();
        });
    if (btnNo) btnNo->AddListener(this, kNo, [] { WindowMgr::Instance().CloseWindow<RateWindow>(); });
}

void RateWindow::ClearMsg() {
    if (btnYes) btnYes->RemoveListener(this, kYes);
    if (btnNo) btnNo->RemoveListener(this, kNo);
}
