/*
 * Runs a window through opening and closing, with hasOpen making a repeated DoOpen or DoClose do
 * nothing. DoOpen resets the transform, activates the object and plays the opening; DoClose plays
 * the closing or skips it, and OnClose then gives the mask back and deactivates the object.
 * Animated variants reach OnOpen or OnClose when their tween completes, the others at once. The
 * settings come from WindowInfo, and both directions share tweener and canvasGroup.
 */
#include "ui/BaseWindow.h"

#include "core/LocalAssetMgr.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/MaskItemView.h"
#include "ui/WindowMgr.h"

using engine::Log;
namespace Tweens = engine::Tweens;

// Uses the component already on the object, or adds one with default settings, and caches it. It
// does not depend on Awake having run.
WindowInfo* BaseWindow::windowInfo() {
    if (!m_windowInfo) m_windowInfo = gameObject()->GetComponent<WindowInfo>();
    if (!m_windowInfo) m_windowInfo = gameObject()->AddComponent<WindowInfo>();
    return m_windowInfo;
}

void BaseWindow::Awake() {
    CreateEmptyClose();
    InitCtrl();
    canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
}

void BaseWindow::CreateEmptyClose() {
    // The second test keeps a window to one close area if this is called again.
    if (!windowInfo()->closeOnEmpty || emptyClose) return;
    const engine::GameObject* tmpl = LocalAssetMgr::Instance().Load_UIPrefab("WindowClose");
    if (!tmpl) return;
    engine::GameObject* go = engine::Engine::Get().scene().Instantiate(*tmpl, nullptr);
    go->SetLayer(gameObject()->layer());
    go->SetName("EmptyClose");
    go->transform().SetParent(&transform(), false);
    // First among the siblings, so the window's own controls lie over it and it takes the clicks
    // beside them.
    go->transform().SetAsFirstSibling();
    if (auto* btn = go->GetComponent<engine::Button>()) {
        btn->RemoveAllListeners();
        btn->AddListener([this] { PlayerClose(); });
    }
    emptyClose = go;
}

float BaseWindow::Alpha() const { return canvasGroup ? canvasGroup->alpha() : 1.0f; }
void BaseWindow::SetAlpha(float a) {
    if (canvasGroup) canvasGroup->SetAlpha(a);
}

// The full reset matters because a closing animation leaves its end state behind: a window that
// shrank to scale 0 and reopens with None would otherwise stay invisible.
void BaseWindow::DoOpen() {
    if (hasOpen) return;
    hasOpen = true;
    transform().SetLocalPosition(windowInfo()->openPos);
    transform().SetLocalScale({1, 1, 1});
    SetAlpha(1.0f);
    OnPreOpen();
    InitMsg();
    gameObject()->SetActive(true);
    PlayOpen();
    if (windowInfo()->mask) {
        // Reopened during its closing animation, the window still holds the
        // mask it had: give it back first, or it would dim the screen for good.
        if (mask) mask->ClearData();
        mask = WindowMgr::Instance().GetMaskView(&transform());
    }
}

void BaseWindow::KillTweens() {
    tweener.Kill();
    tweener = {};
    // The alpha half of ScaleAndAlpha runs beside `tweener`; left running it
    // would fade a reopened window back out.
    if (canvasGroup) Tweens::Kill(canvasGroup);
}

void BaseWindow::PlayOpen() {
    // A closing tween still running must stop here, or its completion would call OnClose and
    // deactivate the reopened window.
    KillTweens();
    WindowInfo* info = windowInfo();
    const float t = info->animTime;
    auto done = [this] {
        OnOpen();
        tweener = {};
    };
    // The tween is registered on canvasGroup, which is the target KillTweens uses to find it.
    auto alphaTween = [this](float end, float duration) {
        return Tweens::To([this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, end, duration, canvasGroup,
                          AliveToken())
            .SetUpdate(true);
    };
    switch (info->openAnimType) {
        case OpenAnimType::None:
            OnOpen();
            break;
        case OpenAnimType::Position:
            transform().SetLocalPosition(info->defaultPos);
            tweener = engine::DOLocalMove(transform(), info->openPos, t).SetUpdate(true).OnComplete(done);
            break;
        case OpenAnimType::Scale:
            transform().SetLocalScale({0, 0, 0});
            tweener = engine::DOScale(transform(), 1.0f, t).SetUpdate(true).OnComplete(done);
            break;
        case OpenAnimType::Alpha:
            SetAlpha(0.0f);
            tweener = alphaTween(1.0f, t).OnComplete(done);
            break;
        case OpenAnimType::ScaleAndAlpha:
            SetAlpha(0.0f);
            transform().SetLocalScale({0, 0, 0});
            // Only the scale half carries `done`, so OnOpen runs once although two tweens of equal
            // length are playing.
            tweener = engine::DOScale(transform(), 1.0f, t).SetUpdate(true).OnComplete(done);
            alphaTween(1.0f, t);
            break;
        case OpenAnimType::Custom:
            OnOpen();
            Log::Error("未实现");
            break;
    }
}

// hasOpen drops before the hooks run, so a nested DoClose from one of them returns at once.
// ClearMsg comes before the animation, undoing InitMsg while the window is still visible.
void BaseWindow::DoClose(bool needPlay) {
    if (!hasOpen) return;
    hasOpen = false;
    ClearMsg();
    OnPreClose();
    if (needPlay)
        PlayClose();
    else
        OnClose();
}

void BaseWindow::PlayClose() {
    KillTweens();
    WindowInfo* info = windowInfo();
    const float t = info->animTime;
    auto done = [this] {
        OnClose();
        tweener = {};
    };
    auto alphaTween = [this](float end, float duration) {
        return Tweens::To([this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, end, duration, canvasGroup,
                          AliveToken())
            .SetUpdate(true);
    };
    switch (info->closeAnimType) {
        case OpenAnimType::None:
            OnClose();
            break;
        case OpenAnimType::Position:
            // The slide starts from openPos even if the window was still sliding in; the scale and
            // alpha variants start from the current value, so a window closed at scale 0.4 shrinks
            // from 0.4.
            transform().SetLocalPosition(info->openPos);
            tweener = engine::DOLocalMove(transform(), info->defaultPos, t).SetUpdate(true).OnComplete(done);
            break;
        case OpenAnimType::Scale:
            tweener = engine::DOScale(transform(), 0.0f, t).SetUpdate(true).OnComplete(done);
            break;
        case OpenAnimType::Alpha:
            tweener = alphaTween(0.0f, t).OnComplete(done);
            break;
        case OpenAnimType::ScaleAndAlpha:
            tweener = engine::DOScale(transform(), 0.0f, t).SetUpdate(true).OnComplete(done);
            alphaTween(0.0f, t);
            break;
        case OpenAnimType::Custom:
            OnClose();
            Log::Error("未实现");
            break;
    }
}

// The mask is held until this point, so the screen stays dimmed throughout the closing animation.
void BaseWindow::OnClose() {
    if (mask) {
        mask->ClearData();
        mask = nullptr;
    }
    gameObject()->SetActive(false);
}

// Asks the manager to close the window by class name instead of calling DoClose directly, so the
// manager takes part in the closing.
void BaseWindow::CloseWindow() { WindowMgr::Instance().CloseWindow(ClassName()); }
