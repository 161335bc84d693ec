// "Reset progress?": the confirmation behind the settings' reset button.
// Confirming starts a new game; the current save is kept as a backup file
// beside the store, never deleted.
#pragma once
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
}  // namespace engine

class ResetProgressWindow : public BaseWindowWrapper<ResetProgressWindow> {
    AR_COMPONENT(ResetProgressWindow)
public:
    ResetProgressWindow() = default;
    ResetProgressWindow(const ResetProgressWindow& o) : BaseWindowWrapper<ResetProgressWindow>(o) {}

    engine::Button* btnConfirm = nullptr;
    engine::Button* btnCancel = nullptr;
    engine::Button* btnClose = nullptr;

protected:
    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;
};
