/*
 * Shows an area's panel in one of two forms, income while owned or price while for sale. The
 * constructor looks up both branches and hooks up the buy button; Refresh picks the branch from
 * the area's state and fills in only that one. CheckCanUnlock decides the button's look, while a
 * click goes straight to the model.
 */
#include "view/AreaUI.h"

#include <fmt/format.h>

#include "core/GameEnums.h"
#include "core/Util.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "refdata/RefArea.h"
#include "view/PanelColors.h"
#include "world/AreaInfo.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"

using engine::GameObject;

namespace {
void Show(GameObject* go, bool on) {
    // Leaves the object alone when it is already in the wanted state, as Refresh is called
    // repeatedly.
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

AreaUI::AreaUI(GameObject* _itemGO, AreaInfo* _info) : itemGO(_itemGO), m_info(_info) {
    // A missing branch leaves its controls null, and Refresh tests those it writes to directly.
    incomeGO = itemGO ? itemGO->Find("Income") : nullptr;
    imgPercnet = Util::GetChildControl<engine::Image>(incomeGO, "BG/progress/percent");
    txtPercent = Util::GetChildControl<engine::Text>(incomeGO, "BG/txtPercent");
    txtIncome = Util::GetChildControl<engine::Text>(incomeGO, "BG/txtIncome");
    txtWorld = Util::GetChildControl<engine::Text>(incomeGO, "BG/txtWorld");
    lockGO = itemGO ? itemGO->Find("Lock") : nullptr;
    txtCost = Util::GetChildControl<engine::Text>(lockGO, "BG/txtCost");
    txtLevel = Util::GetChildControl<engine::Text>(lockGO, "BG/txtLevel");
    GameObject* unlockGO = lockGO ? lockGO->Find("BG/btnUnlock") : nullptr;
    btnUnlock = unlockGO ? unlockGO->GetComponent<engine::Button>() : nullptr;
    imgUnlock = unlockGO ? unlockGO->GetComponent<engine::Image>() : nullptr;
    shaUnlock = unlockGO ? unlockGO->GetComponent<engine::Shadow>() : nullptr;
    if (btnUnlock) btnUnlock->AddListener([this] { TryUnlock(); });
}

bool AreaUI::CheckCanUnlock() const {
    // An area without reference data asks for level 0, which leaves gold as the deciding
    // condition.
    const int level = m_info->refArea() ? m_info->refArea()->UnlockLevel : 0;
    // Both conditions must hold, and reaching either limit exactly is enough.
    return CurrencyMgr::Instance().Gold() >= m_info->GetUnlockCost() && GradeMgr::Instance().CurGrade() >= level;
}

void AreaUI::Refresh() {
    const UnlockState state = m_info->State();
    Show(incomeGO, state == UnlockState::Unlock);
    Show(lockGO, state == UnlockState::WaitToUnlock);
    PanelColors::SetButtonLook(imgUnlock, shaUnlock, CheckCanUnlock());
    if (state == UnlockState::Unlock) {
        const float percent = m_info->GetPercent();
        m_income.Show(txtIncome, m_info->GetIncome(), {}, "/S");
        if (txtWorld) txtWorld->text = "Area " + std::to_string(m_info->Index());
        // The bar takes the fraction as it is, while the text below multiplies it by 100: 0.256
        // fills about a quarter and reads "25.60%".
        if (imgPercnet) imgPercnet->fillAmount = percent;
        if (txtPercent) txtPercent->text = fmt::format("{:.2f}%", static_cast<double>(percent * 100.0f));
    } else if (state == UnlockState::WaitToUnlock) {
        m_cost.Show(txtCost, m_info->GetUnlockCost());
    }
}

engine::Transform* AreaUI::GetPoint() const { return itemGO ? &itemGO->transform() : nullptr; }

void AreaUI::TryUnlock() { m_info->Unlock(); }
