/*
 * Asks for confirmation before a new game: confirm closes the pop-ups and requests the reset,
 * while cancel and the X just close this window.
 */
#include "ui/ResetProgressWindow.h"

#include "core/ResetProgress.h"
#include "core/Util.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/SettingsWindow.h"
#include "ui/WindowMgr.h"

namespace {
enum Slot { kConfirm = 1, kCancel };
}  // namespace

void ResetProgressWindow::InitCtrl() {
    btnConfirm = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnConfirm");
    btnCancel = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnCancel");
    btnClose = Util::GetChildControl<engine::Button>(gameObject(), "Root/BG/btnClose");
}

void ResetProgressWindow::InitMsg() {
    // The new game starts between this frame and the next.
    if (btnConfirm)
        btnConfirm->AddListener(this, kConfirm, [] {
            // Both pop-ups are told to close before the reset is requested, this one first and
            // then the settings window.
            WindowMgr::Instance().CloseWindow<ResetProgressWindow>();
            WindowMgr::Instance().CloseWindow<SettingsWindow>();
            ResetProgress::Request();
        });
    for (engine::Button* b : {btnCancel, btnClose})
        if (b) b->AddListener(this, kCancel, [] { WindowMgr::Instance().CloseWindow<ResetProgressWindow>(); });
}

void ResetProgressWindow::ClearMsg() {
    // Removal goes by owner, not by slot, so one loop covers the confirm and cancel slots alike.
    for (engine::Button* b : {btnConfirm, btnCancel, btnClose})
        if (b) b->RemoveListeners(this);
}
