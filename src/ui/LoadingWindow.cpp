/*
 * Shows loading progress as a bar and a whole percentage; while the listener is registered, the
 * first argument of a LoadingProgress message goes to SetProgress, which OnPreOpen also calls with
 * 0 to clear an earlier run.
 */
#include "ui/LoadingWindow.h"

#include <cmath>

#include <fmt/format.h>

#include "core/Send.h"
#include "core/Util.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
constexpr int kProgressSlot = 1;
}

void LoadingWindow::InitCtrl() {
    imgBar = Util::GetChildControl<engine::Image>(gameObject(), "Root/imgBarBG/imgBar");
    txtProgress = Util::GetChildControl<engine::Text>(gameObject(), "Root/txtProgress");
}

void LoadingWindow::OnPreOpen() { SetProgress(0.0f); }

void LoadingWindow::InitMsg() {
    Send::RegisterMsg(SendType::LoadingProgress,
                      BroadcastCallBack::Of(this, &LoadingWindow::OnLoadingProgress, kProgressSlot));
}

void LoadingWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::LoadingProgress,
                        BroadcastCallBack::Of(this, &LoadingWindow::OnLoadingProgress, kProgressSlot));
}

void LoadingWindow::OnLoadingProgress(MsgArgs _objs) {
    if (_objs.empty()) return;
    SetProgress(_objs[0].As<float>());
}

void LoadingWindow::SetProgress(float progress) {
    // Clamped first, so 1.2 shows as 100%. Rounding down keeps 0.999 at 99%, and 100% appears only
    // at the full value.
    const float p = engine::Mathf::Clamp01(progress);
    if (imgBar) imgBar->fillAmount = p;
    if (txtProgress) txtProgress->text = fmt::format("{}%", static_cast<int>(std::floor(p * 100.0f)));
}
