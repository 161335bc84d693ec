/*
 * Turns an offer into a card and pays it through an ad. A tap on the pickup goes through the hook
 * to OpenWindow, which stores type and amount, fills the controls and then opens the window. The
 * visible reward button leads to ShowOfferAd, whose callback runs GiveReward on the stored values.
 * The type opened last therefore decides both the ad name and the payment.
 */
#include "ui/FlyRewardWindow.h"

#include <string>

#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/resources/Resources.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/FlyRewardProxy.h"
#include "ui/MsgTipWindow.h"
#include "ui/OfferAd.h"
#include "ui/WindowMgr.h"
#include "world/CurrencyMgr.h"

namespace {
// Listener slots, one per button; ClearMsg removes with the same owner and slot what InitMsg
// added.
enum Slot { kClose = 1, kCollect, kBoost, kAutoCollect };

struct Offer {
    const char* title;
    const char* desc;
    const char* icon;
    // Drawn in place of the icon while the atlas has no such picture.
    const char* glyph;
    engine::Color badge;
};
// Coin leaves the switch for the last return, which also serves a value outside the three types.
Offer OfferOf(FlyRewardType type) {
    switch (type) {
        case FlyRewardType::Boost:
            return {"Double Money", "GET DOUBLE MONEY FOR 5 MIN!", "Bonus_5B", "x2", {0.24f, 0.73f, 0.36f, 1.0f}};
        case FlyRewardType::DoubleGain:
            return {"Double EXP", "GET DOUBLE EXP FOR 5 MIN!", "Icon_exp_2", "EXP", {0.56f, 0.36f, 0.9f, 1.0f}};
        case FlyRewardType::Coin: break;
    }
    return {"Free Cash", "", "coin_34", "$", {1.0f, 0.78f, 0.27f, 1.0f}};
}

// The type's icon: the atlas picture, or a coloured badge with a glyph.
void SetIcon(engine::Image* icon, engine::Text* glyph, const Offer& offer) {
    if (!icon) return;
    const bool hasPicture = engine::Resources::Exists(std::string("Atlas/UI/") + offer.icon);
    if (hasPicture) {
        Util::SetSprite(icon, offer.icon, "UI");
        // The image is reused between offers, so white clears a badge colour left by an earlier
        // fallback.
        icon->color = engine::Color::White();
    } else {
        icon->sprite = nullptr;
        icon->color = offer.badge;
    }
    if (glyph) {
        glyph->text = offer.glyph;
        glyph->gameObject()->SetActive(!hasPicture);
    }
}

void Show(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
}  // namespace

void FlyRewardWindow::Register(engine::ComponentRegistry& registry) {
    registry.Register<FlyRewardWindow>();
    // Looks the window up at each tap instead of keeping a pointer; with no instance the tap opens
    // nothing.
    FlyRewardProxy::SetOpenWindow([](FlyRewardType type, double value) {
        if (FlyRewardWindow* window = Instance()) window->OpenWindow(type, value);
    });
}

// Later uses test these pointers for null before touching them.
void FlyRewardWindow::InitCtrl() {
    engine::GameObject* go = gameObject();
    if (engine::GameObject* card = go->Find("Root/BG")) bg = &card->transform();
    btnClose = Util::GetChildControl<engine::Button>(go, "Root/BG/btnClose");
    txtTitle = Util::GetChildControl<engine::Text>(go, "Root/BG/title");
    imgIcon = Util::GetChildControl<engine::Image>(go, "Root/BG/BG/imgIcon");
    txtDesc = Util::GetChildControl<engine::Text>(go, "Root/BG/Text (1)");
    txtReward = Util::GetChildControl<engine::Text>(go, "Root/BG/BG/txtCount");
    imgGlyph = Util::GetChildControl<engine::Text>(go, "Root/BG/BG/imgIcon/glyph");
    btnCollect = Util::GetChildControl<engine::Button>(go, "Root/BG/btnCollect");
    btnBoost = Util::GetChildControl<engine::Button>(go, "Root/BG/btnBoost");
    btnAutoCollect = Util::GetChildControl<engine::Button>(go, "Root/BG/btnAutoCollect");
}

// Fills the controls before asking for the window, so it opens with the new offer in place. The
// amount matters only for Coin, where it is both the text shown and the gold paid; the other two
// types store it without using it.
void FlyRewardWindow::OpenWindow(FlyRewardType type, double value) {
    curRewardType = type;
    reward = value;
    const bool coin = type == FlyRewardType::Coin;
    Show(txtReward, coin);
    Show(txtDesc, !coin);
    const Offer offer = OfferOf(type);
    if (txtTitle) txtTitle->text = offer.title;
    if (txtDesc) txtDesc->text = offer.desc;
    if (coin && txtReward) txtReward->text = ToolMgr::Instance().ACNum(reward, false, 3);
    SetIcon(imgIcon, imgGlyph, offer);
    Show(btnCollect, type == FlyRewardType::Coin);
    Show(btnBoost, type == FlyRewardType::Boost);
    Show(btnAutoCollect, type == FlyRewardType::DoubleGain);
    WindowMgr::Instance().OpenWindow<FlyRewardWindow>();
}

std::string FlyRewardWindow::AdName() const { return std::string(AD_NAME_PREFIX) + std::string(EnumName(curRewardType)); }

// The card starts at scale 0 for the pop in OnOpen, which grows it to 1 in 0.3 s. A pop still
// running from before is killed first, as it would overwrite the zero.
void FlyRewardWindow::OnPreOpen() {
    popTW.Kill();
    if (bg) bg->SetLocalScale({0, 0, 0});
}

void FlyRewardWindow::OnOpen() {
    if (bg) popTW = engine::DOScale(*bg, 1.0f, POP_TIME).SetUpdate(true);
}

// Closing within the 0.3 s of the pop would otherwise leave the tween scaling a closed card.
void FlyRewardWindow::OnPreClose() { popTW.Kill(); }

void FlyRewardWindow::InitMsg() {
    if (btnClose) btnClose->AddListener(this, kClose, [] { WindowMgr::Instance().CloseWindow<FlyRewardWindow>(); });
    // All three ask for the same ad; only the one that fits the offer is shown.
    if (btnCollect) btnCollect->AddListener(this, kCollect, [this] { OnRewardClick(); });
    if (btnBoost) btnBoost->AddListener(this, kBoost, [this] { OnRewardClick(); });
    if (btnAutoCollect) btnAutoCollect->AddListener(this, kAutoCollect, [this] { OnRewardClick(); });
}

void FlyRewardWindow::ClearMsg() {
    if (btnClose) btnClose->RemoveListener(this, kClose);
    if (btnCollect) btnCollect->RemoveListener(this, kCollect);
    if (btnBoost) btnBoost->RemoveListener(this, kBoost);
    if (btnAutoCollect) btnAutoCollect->RemoveListener(this, kAutoCollect);
}

void FlyRewardWindow::OnRewardClick() {
    // The callback is handed the window as an argument and captures nothing, so it holds no
    // pointer of its own to it.
    ShowOfferAd(this, AdName(), [](FlyRewardWindow& w) { w.GiveReward(); });
}

// Only Coin is paid here, straight into the gold balance; the 20 in the ShowFlyCoin post is not
// the reward. The other two types just send a message for their boost. The window closes in each
// case.
void FlyRewardWindow::GiveReward() {
    switch (curRewardType) {
        case FlyRewardType::Coin:
            CurrencyMgr::Instance().SetGold(CurrencyMgr::Instance().Gold() + reward);
            Send::Post(SendType::ShowFlyCoin, CurrencyType::Gold, Util::UiWorldPosition(&transform()), int32_t{20});
            break;
        case FlyRewardType::DoubleGain: Send::SendMsg(SendType::OpenDoubleGain); break;
        case FlyRewardType::Boost: Send::SendMsg(SendType::OpenBoost); break;
    }
    WindowMgr::Instance().CloseWindow<FlyRewardWindow>();
}
