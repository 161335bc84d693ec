/*
 * Shows one airport's card and passes its button presses on. The SetUpgrade message supplies the
 * airport, kept in info, and Refresh draws the card from it; until then the refresh methods do
 * nothing. Upgrade and prestige messages redraw the whole card, while a change of gold only
 * recolours the upgrade button. Opening and closing share one scale tween, m_pop, which is killed
 * before another starts, and the real close waits until the card has shrunk.
 */
#include "ui/UpgradeAirportWindow.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "ui/ResetFloorWindow.h"
#include "ui/WindowMgr.h"
#include "world/AirportInfo.h"
#include "world/CurrencyMgr.h"

namespace {
// Each message handler and button listener has a number of its own. ClearMsg must pass the same
// number that InitMsg used, or the binding would not match.
constexpr int kSetUpgradeSlot = 1;
constexpr int kGoldChangeSlot = 2;
constexpr int kAirportUpgradeSlot = 3;
constexpr int kPrestigeSlot = 4;
constexpr int kUpgradeBtnSlot = 5;
constexpr int kResetBtnSlot = 6;
constexpr int kCloseBtnSlot = 7;

// Accepts null, which lets Refresh pass max without a check, and leaves an object alone when it is
// already in the wanted state.
void Show(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
engine::Color Hex(std::string_view hex) { return ToolMgr::Instance().HexToColor(hex); }
}  // namespace

// Rounds on the decimal digits as text, with the sign set aside until the end. For 2.37 and one
// decimal, digits is "23", the next digit 7 raises it to "24", and the point goes back in to give
// "2.4". The value of decimals must lie between 0 and 39, so that a digit is left to round on.
// Infinity and NaN are returned as fmt prints them.
std::string UpgradeAirportWindow::DecimalText(double v, int decimals) {
    // Forty digits hold the exact expansion of any value a card shows, so a
    // true half is told apart from a value just below it.
    if (!std::isfinite(v)) return fmt::format("{}", v);
    // For example, 1.15 is stored slightly below its written value and expands to 1.1499..., so
    // with one decimal it reads "1.1".
    const std::string exact = fmt::format("{:.40f}", std::fabs(v));
    const size_t point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<size_t>(decimals));
    // The first dropped digit alone decides: 5 or more rounds up, whatever follows it.
    if (exact[point + 1 + static_cast<size_t>(decimals)] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        // Carries through trailing nines. For 9.96 with one decimal, "99" becomes "00", no digit
        // is left to raise, and a leading 1 makes "100", which reads "10.0".
        for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) digits[static_cast<size_t>(i)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<size_t>(i)];
    }
    std::string out = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    if (decimals > 0) out += "." + digits.substr(digits.size() - static_cast<size_t>(decimals));
    // The sign returns only if a nonzero digit is left, so -0.04 with one decimal reads "0.0" and
    // not "-0.0".
    if (v < 0 && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

void UpgradeAirportWindow::InitCtrl() {
    engine::GameObject* go = gameObject();
    if (engine::GameObject* r = go->Find("Root")) root = &r->transform();
    txtLevel = Util::GetChildControl<engine::Text>(go, "Root/BG/Level_BG/Level");
    imgPrestige = Util::GetChildControl<engine::Image>(go, "Root/BG/Level_BG/ranking_icon");
    // One object serves twice: its image is the progress fill and its children are the stars.
    if (engine::GameObject* stars = go->Find("Root/BG/progress bar_BG/progress bar")) {
        starRoot = &stars->transform();
        imgStarFill = stars->GetComponent<engine::Image>();
    }
    txtIncomePlus = Util::GetChildControl<engine::Text>(go, "Root/BG/BG/Income/Image (3)/Text (2)");
    txtExpPlus = Util::GetChildControl<engine::Text>(go, "Root/BG/BG/EXP/Image (3)/Text (2)");
    btnReset = Util::GetChildControl<engine::Button>(go, "Root/BG/Reset_Button");
    // The button, its image and its shadow sit on the same object, so one lookup serves all three,
    // and they stay null together if it is absent.
    if (engine::GameObject* up = go->Find("Root/BG/Upgrade_Button")) {
        btnUpgrade = up->GetComponent<engine::Button>();
        imgUpgrade = up->GetComponent<engine::Image>();
        shaUpgrade = up->GetComponent<engine::Shadow>();
        txtCost = Util::GetChildControl<engine::Text>(up, "txtCost");
    }
    btnClose = Util::GetChildControl<engine::Button>(go, "Root/BG/close_Button");
    upgradeFX = Util::GetChildControl<engine::CanvasGroup>(go, "Root/FX_box");
    max = go->Find("Root/BG/Max");
}

// Stops the running pop and drops its handle, so that opening and closing never scale the root at
// the same time.
void UpgradeAirportWindow::KillPop() {
    m_pop.Kill();
    m_pop = {};
}

void UpgradeAirportWindow::PlayUpgradeFX() {
    if (!upgradeFX) return;
    engine::Transform& t = upgradeFX->transform();
    // The growth runs on the transform and the fade on the canvas group, so each needs its own
    // kill. Resetting scale and alpha to 1 afterwards lets quick upgrades each start a full burst.
    engine::Tweens::Kill(&t);
    engine::Tweens::Kill(upgradeFX);
    t.SetLocalScale({1, 1, 1});
    upgradeFX->SetAlpha(1.0f);
    engine::DOScale(t, 1.4f, FX_TIME).SetEase(engine::Ease::OutQuad);
    engine::DOFade(*upgradeFX, 0.0f, FX_TIME).SetEase(engine::Ease::InQuad);
}

void UpgradeAirportWindow::OnOpen() {
    KillPop();
    // A burst cut short by the last close must not linger on the new card.
    if (upgradeFX) {
        // The scale can stay as it was: nothing shows at alpha 0, and PlayUpgradeFX sets it back
        // to 1 before the next burst.
        engine::Tweens::Kill(upgradeFX);
        upgradeFX->SetAlpha(0.0f);
    }
    if (!root) return;
    root->SetLocalScale({0, 0, 0});
    m_pop = engine::DOScale(*root, 1.0f, POP_TIME).OnComplete([this] { m_pop = {}; });
}

// With no root there is nothing to shrink, so the base close runs at once; otherwise it waits for
// the end of the tween.
void UpgradeAirportWindow::OnClose() {
    KillPop();
    if (!root) {
        BaseWindow::OnClose();
        return;
    }
    m_pop = engine::DOScale(*root, 0.0f, POP_TIME).OnComplete([this] {
        m_pop = {};
        // Opened again while shrinking: the open pop has taken over.
        if (!hasOpen) BaseWindow::OnClose();
    });
}

void UpgradeAirportWindow::InitMsg() {
    Send::RegisterMsg(SendType::SetUpgrade, BroadcastCallBack::Of(this, &UpgradeAirportWindow::OnSetUpgrade, kSetUpgradeSlot));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of(this, &UpgradeAirportWindow::OnGoldChange, kGoldChangeSlot));
    Send::RegisterMsg(SendType::AirportUpgrade,
                      BroadcastCallBack::Of(this, &UpgradeAirportWindow::OnAirportUpgrade, kAirportUpgradeSlot));
    Send::RegisterMsg(SendType::AirportPrestigeUpgrade,
                      BroadcastCallBack::Of(this, &UpgradeAirportWindow::OnAirportPrestigeUpgrade, kPrestigeSlot));
    if (btnUpgrade) btnUpgrade->AddListener(this, kUpgradeBtnSlot, [this] { OnUpgradeClick(); });
    if (btnReset) btnReset->AddListener(this, kResetBtnSlot, [this] { OnResetClick(); });
    if (btnClose) btnClose->AddListener(this, kCloseBtnSlot, [this] { OnCloseClick(); });
}

// Mirrors InitMsg pair by pair; a binding added there needs its removal here.
void UpgradeAirportWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::SetUpgrade, BroadcastCallBack::Of(this, &UpgradeAirportWindow::OnSetUpgrade, kSetUpgradeSlot));
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of(this, &UpgradeAirportWindow::OnGoldChange, kGoldChangeSlot));
    Send::UnregisterMsg(SendType::AirportUpgrade,
                        BroadcastCallBack::Of(this, &UpgradeAirportWindow::OnAirportUpgrade, kAirportUpgradeSlot));
    Send::UnregisterMsg(SendType::AirportPrestigeUpgrade,
                        BroadcastCallBack::Of(this, &UpgradeAirportWindow::OnAirportPrestigeUpgrade, kPrestigeSlot));
    if (btnUpgrade) btnUpgrade->RemoveListener(this, kUpgradeBtnSlot);
    if (btnReset) btnReset->RemoveListener(this, kResetBtnSlot);
    if (btnClose) btnClose->RemoveListener(this, kCloseBtnSlot);
}

// An empty message leaves the present airport in place. The pointer is only borrowed: the card
// never deletes it.
void UpgradeAirportWindow::OnSetUpgrade(MsgArgs _objs) {
    if (_objs.empty()) return;
    info = _objs[0].As<AirportInfo*>();
    Refresh();
}

void UpgradeAirportWindow::OnGoldChange(MsgArgs) { RefreshAffordability(); }

// The burst belongs to a level upgrade; a prestige upgrade redraws the card without it.
void UpgradeAirportWindow::OnAirportUpgrade(MsgArgs) {
    PlayUpgradeFX();
    Refresh();
}

void UpgradeAirportWindow::OnAirportPrestigeUpgrade(MsgArgs) { Refresh(); }

void UpgradeAirportWindow::Refresh() {
    if (!info) return;
    const AirportInfo& a = *info;
    if (txtLevel) txtLevel->text = "Lv." + std::to_string(a.Level());
    if (imgPrestige) {
        // No badge is shown at prestige 0. Above that the level picks the sprite, so prestige 2
        // uses "ranking2".
        Show(imgPrestige->gameObject(), a.PrestigeLv() > 0);
        if (a.PrestigeLv() > 0) Util::SetSprite(imgPrestige, "ranking" + std::to_string(a.PrestigeLv()), "UI");
    }
    if (imgStarFill) imgStarFill->fillAmount = a.GetStepProgress();
    if (starRoot) {
        // Stars light from the first child on: with 3 steps to show, children 0 to 2 are bright
        // and the rest dark.
        const int shown = a.GetShowStep();
        for (int i = 0; i < starRoot->childCount(); ++i)
            if (auto* star = starRoot->GetChild(i)->gameObject()->GetComponent<engine::Image>())
                star->color = Hex(i < shown ? LIGHT_STAR_COLOR : DARK_STAR_COLOR);
    }
    if (txtIncomePlus) txtIncomePlus->text = "X" + DecimalText(a.GetIncomePlus(), 1);
    if (txtExpPlus) txtExpPlus->text = "X" + DecimalText(a.GetExpPlus(), 1);
    // At top level the card shows either the reset button, while prestige can still rise, or the
    // max sign once it cannot. Below top level both are hidden.
    if (btnReset) Show(btnReset->gameObject(), a.IsMax() && !a.IsPrestigeMax());
    Show(max, a.IsMax() && a.IsPrestigeMax());
    if (txtCost) txtCost->text = ToolMgr::Instance().ACNum(a.GetUpgradeCost(), false, 3);
    // The price may have moved with the level even though the gold has not, so the button colours
    // are worked out again here.
    RefreshAffordability();
}

void UpgradeAirportWindow::RefreshAffordability() {
    if (!info) return;
    // Cash exactly equal to the price counts as enough. Only colours change here; the button is
    // not disabled.
    const bool enable = CurrencyMgr::Instance().Gold() >= info->GetUpgradeCost();
    if (imgUpgrade) imgUpgrade->color = Hex(enable ? ENABLE_IMG_COLOR : DISABLE_IMG_COLOR);
    if (shaUpgrade) shaUpgrade->effectColor = Hex(enable ? ENABLE_SHA_COLOR : DISABLE_SHA_COLOR);
}

// The card is not redrawn here; that happens when the AirportUpgrade message arrives.
void UpgradeAirportWindow::OnUpgradeClick() {
    if (info) info->Upgrade();
}

void UpgradeAirportWindow::OnResetClick() {
    // The window is opened before the airport is posted, so that it can be listening when the
    // message goes out.
    WindowMgr::Instance().OpenWindow<ResetFloorWindow>();
    Send::Post(SendType::SetReset, info);
}

void UpgradeAirportWindow::OnCloseClick() { WindowMgr::Instance().CloseWindow<UpgradeAirportWindow>(); }
