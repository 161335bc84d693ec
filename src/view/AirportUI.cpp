/*
 * Connects an airport's panel to its model. The constructor looks up the controls once and hooks
 * up the four buttons; Refresh then pulls state, prices and gain from the AirportInfo and decides
 * what is visible. Clicks go the other way, either straight to the model or to a window that is
 * opened and then told which airport it concerns. The handlers do not redraw the panel themselves.
 */
#include "view/AirportUI.h"

#include <string>

#include "core/GameEnums.h"
#include "core/Send.h"
#include "core/SendType.h"
#include "core/Util.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "progression/GuideMgr.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"
#include "view/PanelColors.h"
#include "world/AirportInfo.h"
#include "world/CurrencyMgr.h"

using engine::GameObject;

namespace {
// A null parent gives a null child, so one missing branch of the prefab leaves its controls null
// instead of crashing the lookups below it.
GameObject* ChildOf(GameObject* parent, const char* path) { return parent ? parent->Find(path) : nullptr; }
template <class T>
T* On(GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}
void Show(GameObject* go, bool on) {
    // Calls SetActive only on a real change, since Refresh runs often.
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

AirportUI::AirportUI(GameObject* _itemGO, AirportInfo* _info) : itemGO(_itemGO), info(_info) {
    unlockGO = ChildOf(itemGO, "Unlock");
    waitUnlockGO = ChildOf(itemGO, "WaitUnlock");
    max = ChildOf(unlockGO, "Max");
    GameObject* upgradeGO = ChildOf(unlockGO, "btnUpgrade");
    btnUpgrade = On<engine::Button>(upgradeGO);
    imgUpgrade = On<engine::Image>(upgradeGO);
    shaUpgrade = On<engine::Shadow>(upgradeGO);
    txtLevel = Util::GetChildControl<engine::Text>(unlockGO, "txtLevel");
    imgPrestige = Util::GetChildControl<engine::Image>(unlockGO, "imgPrestige");
    btnInfo = Util::GetChildControl<engine::Button>(unlockGO, "btnInfo");
    btnReset = Util::GetChildControl<engine::Button>(unlockGO, "btnReset");
    txtGain = Util::GetChildControl<engine::Text>(unlockGO, "txtGain");
    txtCost = Util::GetChildControl<engine::Text>(upgradeGO, "txtCost");
    GameObject* unlockBtnGO = ChildOf(waitUnlockGO, "btnUnlock");
    btnUnlock = On<engine::Button>(unlockBtnGO);
    imgUnlock = On<engine::Image>(unlockBtnGO);
    shaUnlock = On<engine::Shadow>(unlockBtnGO);
    txtUnlockCost = Util::GetChildControl<engine::Text>(unlockBtnGO, "txtCost");

    // The listeners capture this, so the panel must stay at its address and outlive the clicks;
    // copying is deleted for the same reason.
    if (btnUnlock) btnUnlock->AddListener([this] { TryUnlock(); });
    if (btnUpgrade) btnUpgrade->AddListener([this] { TryUpgrade(); });
    if (btnInfo) btnInfo->AddListener([this] { OpenInfo(); });
    if (btnReset) btnReset->AddListener([this] { OnUpgradePrestige(); });
}

void AirportUI::Refresh() {
    if (!info) return;
    const AirportInfo& a = *info;
    const double gold = CurrencyMgr::Instance().Gold();
    // Any state other than these two, such as Lock, hides both halves.
    Show(unlockGO, a.State() == UnlockState::Unlock);
    Show(waitUnlockGO, a.State() == UnlockState::WaitToUnlock);
    PanelColors::SetButtonLook(imgUnlock, shaUnlock, gold >= a.GetUnlockCost());
    const bool top = a.IsMax();
    // At the top level the upgrade button buys nothing more: grey, and it says so.
    PanelColors::SetButtonLook(imgUpgrade, shaUpgrade, !top && gold >= a.GetUpgradeCost());
    m_unlockCost.Show(txtUnlockCost, a.GetUnlockCost());
    // Reset and the max marker exclude each other and need the top level. With a grindRate of 5,
    // prestige 4 shows the reset button and prestige 5 shows the marker.
    if (btnReset) Show(btnReset->gameObject(), top && a.PrestigeLv() < a.grindRate);
    Show(max, top && a.PrestigeLv() >= a.grindRate);
    if (txtLevel) txtLevel->text = "Lv." + std::to_string(a.Level());
    if (imgPrestige) Show(imgPrestige->gameObject(), a.PrestigeLv() > 0);
    if (top && txtCost)
        txtCost->SetText(TOP_LEVEL_TEXT);
    else
        m_cost.Show(txtCost, a.GetUpgradeCost());
    m_gain.Show(txtGain, a.GetGain());
    // Prestige 3 selects the sprite "ranking3". At 0 the badge is hidden above, so no sprite is
    // set.
    if (a.PrestigeLv() > 0) Util::SetSprite(imgPrestige, "ranking" + std::to_string(a.PrestigeLv()), "UI");
}

void AirportUI::EnableAirportUI(bool enable) { Show(itemGO, enable); }

void AirportUI::TryUnlock() {
    // Gold equal to the price is enough, matching the button look chosen in Refresh.
    if (CurrencyMgr::Instance().Gold() >= info->GetUnlockCost()) {
        info->Unlock(false);
        return;
    }
    MsgTipWindow::Show("Not enough money!");
}

void AirportUI::TryUpgrade() {
    // The first tutorial step is about buying the second airport only.
    if (GuideMgr::Instance().GuideIndex() != 0) info->Upgrade();
}

void AirportUI::OpenInfo() {
    WindowMgr::Instance().OpenWindow("UpgradeAirportWindow");
    // Posted after OpenWindow, because the window may only be created by that call and could not
    // receive an earlier message.
    Send::Post(SendType::SetUpgrade, info);
}

void AirportUI::OnUpgradePrestige() {
    WindowMgr::Instance().OpenWindow("ResetFloorWindow");
    Send::Post(SendType::SetReset, info);
}
