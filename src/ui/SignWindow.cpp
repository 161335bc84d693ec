/*
 * Shows the rows of SignMgr as day views and passes a claim tap back to it. RefreshList pairs row
 * and view by position, copying the prefab only when views run out, and runs on opening and on
 * each SignDayChange. A tap goes through OnCanGetClick to TrySign, after which the view reads the
 * row's state again. The views only point at rows that SignMgr owns.
 */
#include "ui/SignWindow.h"

#include <string>

#include "core/Send.h"
#include "core/Util.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/SignMgr.h"
#include "ui/WindowMgr.h"

namespace {
enum Slot { kSignDayChange = 1, kClose, kCanGet };

void Show(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
// Lets a button or image be passed directly; a null control is ignored before its object is asked
// for.
template <class C>
void Show(C* c, bool on) {
    if (c) Show(c->gameObject(), on);
}
}  // namespace

// --- day views --------------------------------------------------------------

SignItemView::SignItemView(engine::GameObject* go) : signGo(go) {
    btnCanGet = Util::GetChildControl<engine::Button>(go, "btnCanGet");
    btnLock = Util::GetChildControl<engine::Button>(go, "btnLock");
    imgGet = Util::GetChildControl<engine::Image>(go, "imgGet");
    txtDay = Util::GetChildControl<engine::Text>(go, "txtDay");
    txtReward = Util::GetChildControl<engine::Text>(go, "txtReward");
    // A locked day's button has no action.
    if (btnCanGet) btnCanGet->AddListener(this, kCanGet, [this] { OnCanGetClick(); });
}

void SignItemView::SetData(SignInfo* info) {
    signInfo = info;
    Show(signGo, true);
    Refresh();
}

void SignItemView::ClearData() {
    signInfo = nullptr;
    Show(signGo, false);
}

// All three controls are set each time, because a reused view may still show the state of an
// earlier row.
void SignItemView::Refresh() {
    if (!signInfo) return;
    const SignState state = signInfo->signState;
    Show(btnCanGet, state == SignState::CanSign);
    Show(btnLock, state == SignState::SignLock);
    Show(imgGet, state == SignState::Signed);
    if (txtReward) txtReward->text = std::to_string(signInfo->refSign->RewardNum);
    if (txtDay) txtDay->text = "Day " + std::to_string(signInfo->refSign->Day);
}

// The result of TrySign is not needed: Refresh rereads signState, so an unchanged state leaves the
// claim button in place.
void SignItemView::OnCanGetClick() {
    if (!signInfo) return;
    SignMgr::Instance().TrySign(signInfo->refSign->Day);
    Refresh();
}

// --- window -----------------------------------------------------------------

SignWindow::~SignWindow() = default;

void SignWindow::InitCtrl() {
    engine::GameObject* go = gameObject();
    btnClose = Util::GetChildControl<engine::Button>(go, "btnClose");
    if (engine::GameObject* panel = go->Find("panelDay")) transListParent = &panel->transform();
    dayPrefab = go->Find("panelDay/dayPrefab");
    // Only copies of the prefab are meant to be seen; SetData shows each copy.
    Show(dayPrefab, false);
}

void SignWindow::OnPreOpen() { RefreshList(); }

void SignWindow::RefreshList() {
    const auto& rows = SignMgr::Instance().signInfoList;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i >= signProxyList.size()) {
            // By now every existing view has its row, so leaving early skips no view that needs
            // hiding.
            if (!dayPrefab) return;
            engine::GameObject* day = engine::Engine::Get().scene().Instantiate(*dayPrefab, transListParent);
            signProxyList.push_back(std::make_unique<SignItemView>(day));
        }
        signProxyList[i]->SetData(rows[i].get());
    }
    for (size_t i = rows.size(); i < signProxyList.size(); ++i) signProxyList[i]->ClearData();
}

void SignWindow::InitMsg() {
    Send::RegisterMsg(SendType::SignDayChange, BroadcastCallBack::Of(this, &SignWindow::OnSignDayChange, kSignDayChange));
    if (btnClose) btnClose->AddListener(this, kClose, [] { WindowMgr::Instance().CloseWindow<SignWindow>(); });
}

// Owner, method and slot must match those in InitMsg for the removal to find its entry.
void SignWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::SignDayChange,
                        BroadcastCallBack::Of(this, &SignWindow::OnSignDayChange, kSignDayChange));
    if (btnClose) btnClose->RemoveListener(this, kClose);
}

void SignWindow::OnSignDayChange(MsgArgs) { RefreshList(); }
