#include "ui/MsgTipWindow.h"

#include "core/CoDelegator.h"
#include "core/Util.h"
#include "platform/render/Animator.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/WindowMgr.h"

namespace {
// Frame times are floats: 90 frames of 1/60 s add up to a hair under 1.5 s.
// The same allowance the engine's timers use keeps "1.5 s" at 90 frames.
constexpr float kTimeEpsilon = 1e-5f;
constexpr int kCloseSlot = 1;
constexpr float kCloseAnimSeconds = 0.5f;
}  // namespace

void MsgTipWindow::InitCtrl() {
    txtTitle = Util::GetChildControl<engine::Text>(gameObject(), "Root/imgBG/txtTitle");
    m_anim = Util::GetChildControl<engine::Animator>(gameObject(), "Root/imgBG");
    btnClose = Util::GetChildControl<engine::Button>(gameObject(), "Root/btnClose");
}

void MsgTipWindow::ShowTip(std::string_view titleStr) {
    if (txtTitle) txtTitle->text = std::string(titleStr);
    WindowMgr::Instance().OpenWindow<MsgTipWindow>();
}

void MsgTipWindow::Show(std::string_view titleStr) {
    if (MsgTipWindow* tip = Instance()) tip->ShowTip(titleStr);
}

std::optional<std::string> MsgTipWindow::ShownText() {
    const auto& all = WindowMgr::Instance().allList;
    auto it = all.find(kTypeName);
    if (it == all.end() || !it->second || !it->second->hasOpen) return std::nullopt;
    auto* tip = dynamic_cast<MsgTipWindow*>(it->second);
    if (!tip || !tip->txtTitle) return std::nullopt;
    return tip->txtTitle->text;
}

void MsgTipWindow::OnPreOpen() { curTime = 0.0f; }

void MsgTipWindow::OnOpen() {
    // Back to the resting pose: switching the animator off and on takes its
    // offsets, scale and alpha back off.
    if (m_anim) {
        m_anim->SetEnabled(false);
        m_anim->SetEnabled(true);
    }
    if (ClosePending()) CoDelegator::StopCoroutineEx(coDelay);
    coDelay = {};
}

void MsgTipWindow::InitMsg() {
    if (btnClose) btnClose->AddListener(this, kCloseSlot, [this] { OnCloseClick(); });
}

void MsgTipWindow::ClearMsg() {
    if (btnClose) btnClose->RemoveListener(this, kCloseSlot);
}

void MsgTipWindow::OnCloseClick() {
    // The close starts on the next frame's count.
    if (!ClosePending()) curTime = closeTime;
}

bool MsgTipWindow::ClosePending() const { return coDelay.IsValid() && CoDelegator::IsRunning(coDelay); }

void MsgTipWindow::Update() {
    if (ClosePending()) return;
    curTime += engine::Time::deltaTime;
    if (curTime + kTimeEpsilon >= closeTime) StartClose();
}

void MsgTipWindow::StartClose() {
    curTime = 0.0f;
    if (m_anim) m_anim->SetTrigger("Close");
    coDelay = CoDelegator::Coroutine(CloseRoutine(engine::Ref<MsgTipWindow>(this)), "MsgTipWindow.Close");
}

engine::Routine MsgTipWindow::CloseRoutine(engine::Ref<MsgTipWindow> self) {
    co_await engine::WaitForSeconds{kCloseAnimSeconds};
    if (!self) co_return;
    WindowMgr::Instance().CloseWindow<MsgTipWindow>();
    if (self) self->coDelay = {};
}
