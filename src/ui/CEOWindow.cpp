/*
 * Lists all CEOs, one row each, with a button to upgrade a hired one and a panel to hire another.
 * RefreshList fills the rows and the hire panel, both before opening and on each CEOUpgrade
 * message while subscribed. Rows are copied from a hidden template and reused. A press on a row or
 * on the hire button only asks for the change or shows a tip; the redraw is left to the message.
 */
#include "ui/CEOWindow.h"

#include <fmt/format.h>

#include "core/GameEnums.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/CEOInfo.h"
#include "progression/CEOMgr.h"
#include "ui/MissionWindow.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"

namespace {
enum Slot { kUpgradeMsg = 1, kClose, kHire, kRowUpgrade };

void Show(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

// --- one row ---------------------------------------------------------------

std::string CEOView::SkillLines(const CEOInfo& info) {
    std::string out;
    for (size_t i = 0; i < info.skillList.size(); ++i) {
        const RefCEOSkill* s = info.skillList[i];
        if (!s) continue;
        // The bonus grows in proportion to the level: an Add of 0.05 at level 3 gives 0.15, shown
        // as +15. At level 0 each skill reads +0.
        float v = s->Add * static_cast<float>(info.Lv());
        // Skills other than AwayTime are stored as fractions and shown times 100; AwayTime is
        // shown in its own unit.
        if (s->CEOSkillType != CEOSkillType::AwayTime) v *= 100.0f;
        // A negative bonus at level 0 is -0: it reads "+0" like every other unhired skill.
        if (v == 0.0f) v = 0.0f;
        // Only the plus has to be added, since a negative number prints its own minus.
        const std::string sign = v < 0 ? "" : "+";
        // Seven significant digits at most, as a float prints by default:
        // 5 levels of -4% read -20, not -19.999998.
        out += FormatIndexed(s->Desc, {sign + fmt::format("{:.7g}", v)});
        if (i + 1 < info.skillList.size()) out += "\n";
    }
    return out;
}

// Binds the row's controls and wires the button once. The handler reads ceoInfo at the press, so
// the row can be given another CEO without adding a second listener.
CEOView::CEOView(engine::GameObject* itemGO) : go(itemGO) {
    if (!go) return;
    imgIcon = Util::GetChildControl<engine::Image>(go, "BG/icon");
    txtLv = Util::GetChildControl<engine::Text>(go, "BG/Text");
    txtTitle = Util::GetChildControl<engine::Text>(go, "BG/Text (1)");
    txtDesc = Util::GetChildControl<engine::Text>(go, "BG/Text (2)");
    txtCost = Util::GetChildControl<engine::Text>(go, "BG/btnCollect/txtCount");
    btnUpgrade = Util::GetChildControl<engine::Button>(go, "BG/btnCollect");
    imgLock = Util::GetChildControl<engine::Image>(go, "unactive");
    if (btnUpgrade) btnUpgrade->AddListener(this, kRowUpgrade, [this] { OnUpgradeClick(); });
}

void CEOView::SetData(CEOInfo* info) {
    ceoInfo = info;
    if (ceoInfo && ceoInfo->refCEO) Util::SetSprite(imgIcon, ceoInfo->refCEO->Icon, "UI");
    Show(go, true);
    Refresh();
}

// Redraws from the stored CEO; a row that has none is left alone.
void CEOView::Refresh() {
    if (!ceoInfo) return;
    const CEOInfo& c = *ceoInfo;
    const int lv = c.Lv();
    if (txtLv) txtLv->text = fmt::format("Lv {0}", lv);
    if (txtTitle) txtTitle->text = c.refCEO ? c.refCEO->Name : std::string();
    if (txtDesc) txtDesc->text = SkillLines(c);
    if (txtCost) txtCost->text = ToolMgr::Instance().ACNum(c.GetCost(), false, 3);
    // The upgrade button shows for levels 1 to 4. At level 0 the lock covers the row instead, and
    // at level 5 neither is shown.
    if (btnUpgrade) Show(btnUpgrade->gameObject(), lv >= 1 && lv <= 4);
    Util::SetAffordableLook(btnUpgrade, c.CanUpgrade());
    if (imgLock) Show(imgLock->gameObject(), lv < 1);
}

// Hides the row but keeps it for reuse by a later SetData.
void CEOView::Clear() { Show(go, false); }

void CEOView::OnUpgradeClick() {
    if (!ceoInfo) return;
    // Affordability is checked again at the press, as it may have changed since the row was drawn.
    if (ceoInfo->CanUpgrade())
        ceoInfo->Upgrade();
    else
        MsgTipWindow::Show(MsgTipWindow::NO_DIAMOND_TIP);
}

// --- the window ------------------------------------------------------------

void CEOWindow::InitCtrl() {
    engine::GameObject* root = gameObject();
    btnClose = Util::GetChildControl<engine::Button>(root, "Root/BG/btnClose");
    hire = root->Find("Root/BG/hire");
    // The three hire controls are searched below the panel, so without it they stay null and the
    // code that uses them skips them.
    if (hire) {
        txtHireCost = Util::GetChildControl<engine::Text>(hire, "btnHire/txtCount");
        btnHire = Util::GetChildControl<engine::Button>(hire, "btnHire");
        hireDiamond = hire->Find("btnHire/diamond");
    }
    ceoTemplate = root->Find("Root/BG/CEOBG/CEOS/CEO");
    // The template is only a pattern for copies and must not appear as a row itself; SetData shows
    // each copy.
    Show(ceoTemplate, false);
}

// The window drops its subscription in ClearMsg, so the rebuild here catches up with changes made
// while it was not listening.
void CEOWindow::OnPreOpen() { RefreshList(); }

void CEOWindow::InitMsg() {
    Send::RegisterMsg(SendType::CEOUpgrade, BroadcastCallBack::Of(this, &CEOWindow::OnCEOUpgrade, kUpgradeMsg));
    if (btnClose) btnClose->AddListener(this, kClose, [] { WindowMgr::Instance().CloseWindow<CEOWindow>(); });
    if (btnHire) btnHire->AddListener(this, kHire, [this] { OnHireClick(); });
}

void CEOWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::CEOUpgrade, BroadcastCallBack::Of(this, &CEOWindow::OnCEOUpgrade, kUpgradeMsg));
    if (btnClose) btnClose->RemoveListener(this, kClose);
    if (btnHire) btnHire->RemoveListener(this, kHire);
}

// Row i shows entry i of infoList, hired or not. Missing rows are copied beside the template,
// under the same parent; if there is no template, only the existing rows are filled.
void CEOWindow::RefreshList() {
    CEOMgr& mgr = CEOMgr::Instance();
    const auto& ceos = mgr.infoList;
    for (size_t i = 0; i < ceos.size(); ++i) {
        if (i >= viewList.size()) {
            if (!ceoTemplate) break;
            engine::GameObject* copy =
                engine::Engine::Get().scene().Instantiate(*ceoTemplate, ceoTemplate->transform().parent());
            viewList.push_back(std::make_unique<CEOView>(copy));
        }
        viewList[i]->SetData(ceos[i].get());
    }
    // Hides rows left over from a longer list.
    for (size_t i = ceos.size(); i < viewList.size(); ++i) viewList[i]->Clear();

    // The whole hire panel goes away once no locked CEO is left.
    Show(hire, mgr.HasCEOLock());
    const double price = mgr.GetHireCost();
    // A price below 1 reads Free and loses its diamond icon, so 0 shows no number at all.
    if (txtHireCost) txtHireCost->text = price >= 1 ? ToolMgr::Instance().ACNum(price, false, 3) : "Free";
    Show(hireDiamond, price >= 1);
    Util::SetAffordableLook(btnHire, mgr.CanHire());
}

void CEOWindow::OnCEOUpgrade(MsgArgs) { RefreshList(); }

// CanHire is asked again here, so a press that cannot be paid for ends in the tip and never
// reaches RandomHire.
void CEOWindow::OnHireClick() {
    CEOMgr& mgr = CEOMgr::Instance();
    if (mgr.CanHire())
        mgr.RandomHire(false);
    else
        MsgTipWindow::Show(MsgTipWindow::NO_DIAMOND_TIP);
}
