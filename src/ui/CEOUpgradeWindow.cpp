/*
 * Shows the card of one CEO and sells its next level. InitCtrl binds the controls and InitMsg
 * wires the two buttons, but the card is filled only when the caller passes a CEO to SetData,
 * which stores it and runs Refresh. A successful purchase runs Refresh again. WrapToWidth breaks
 * the description into lines of similar length for the text box.
 */
#include "ui/CEOUpgradeWindow.h"

#include <algorithm>
#include <sstream>

#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/CEOInfo.h"
#include "ui/CEOWindow.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"

namespace {
enum Slot { kClose = 1, kLevelUp };

void Show(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
// The width estimate texts use for layout: 0.55 font sizes a character.
constexpr float kCharWidth = 0.55f;
}  // namespace

std::string WrapToWidth(const std::string& text, float fontSize, float width) {
    // At width 220 and font size 20 a character counts as 11, so 20 fit on a line. The minimum of
    // 1 keeps the divisions below valid for a very narrow box.
    const size_t maxChars = std::max<size_t>(1, static_cast<size_t>(width / (kCharWidth * fontSize)));
    if (text.size() <= maxChars) return text;
    // As many lines as it takes, each about as long as the others, so no
    // last word is left alone on its line.
    const size_t lines = (text.size() + maxChars - 1) / maxChars;
    // With 45 characters and 20 to a line, 3 lines are needed and each aims at 15.
    const size_t target = (text.size() + lines - 1) / lines;
    // Splitting at whitespace also drops line breaks already in the text; a text short enough to
    // return above keeps them.
    std::istringstream words(text);
    std::string word, line, out;
    while (words >> word) {
        // A line ends once it reaches the target or when the next word would pass the maximum. The
        // empty test lets an overlong word take a line of its own without a blank line before it.
        if (!line.empty() && (line.size() >= target || line.size() + 1 + word.size() > maxChars)) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

void CEOUpgradeWindow::InitCtrl() {
    engine::GameObject* root = gameObject();
    btnClose = Util::GetChildControl<engine::Button>(root, "Root/BG/btnClose");
    txtTitle = Util::GetChildControl<engine::Text>(root, "Root/BG/title");
    imgIcon = Util::GetChildControl<engine::Image>(root, "Root/BG/icon");
    txtDesc = Util::GetChildControl<engine::Text>(root, "Root/BG/Text (1)");
    txtSkillDesc = Util::GetChildControl<engine::Text>(root, "Root/BG/Text (2)");
    btnHire = Util::GetChildControl<engine::Button>(root, "Root/BG/btnHire");
    txtCost = Util::GetChildControl<engine::Text>(root, "Root/BG/btnHire/txtCount");
}

void CEOUpgradeWindow::InitMsg() {
    if (btnClose) btnClose->AddListener(this, kClose, [] { WindowMgr::Instance().CloseWindow<CEOUpgradeWindow>(); });
    if (btnHire) btnHire->AddListener(this, kLevelUp, [this] { OnLevelUpClick(); });
}

void CEOUpgradeWindow::ClearMsg() {
    if (btnClose) btnClose->RemoveListener(this, kClose);
    if (btnHire) btnHire->RemoveListener(this, kLevelUp);
}

void CEOUpgradeWindow::SetData(CEOInfo* info) {
    ceoInfo = info;
    Refresh();
}

// Does nothing until SetData has supplied a CEO, so the controls keep their earlier content.
void CEOUpgradeWindow::Refresh() {
    if (!ceoInfo) return;
    const CEOInfo& c = *ceoInfo;
    if (c.refCEO) {
        if (txtTitle) txtTitle->text = c.refCEO->Name;
        Util::SetSprite(imgIcon, c.refCEO->Icon, "UI");
        if (txtDesc) {
            const auto* rt = txtDesc->gameObject()->GetComponent<engine::RectTransform>();
            txtDesc->text = rt ? WrapToWidth(c.refCEO->Desc, txtDesc->fontSize, rt->size().x) : c.refCEO->Desc;
        }
    }
    if (txtSkillDesc) txtSkillDesc->text = CEOView::SkillLines(c);
    // Level 5 is the top: at level 4 the price of the last step still shows, at 5 the text turns
    // to Max and the button is hidden.
    if (txtCost) txtCost->text = c.Lv() > 4 ? std::string(MAX_TEXT) : ToolMgr::Instance().ACNum(c.GetCost(), false, 3);
    if (btnHire) Show(btnHire->gameObject(), c.Lv() < 5);
    Util::SetAffordableLook(btnHire, c.CanUpgrade());
}

void CEOUpgradeWindow::OnLevelUpClick() {
    if (!ceoInfo || ceoInfo->Lv() > 4) return;
    if (ceoInfo->CanUpgrade()) {
        // This window does not subscribe to CEOUpgrade, so it has to redraw itself after buying.
        ceoInfo->Upgrade();
        Refresh();
    } else {
        MsgTipWindow::Show(MsgTipWindow::NO_DIAMOND_TIP);
    }
}
