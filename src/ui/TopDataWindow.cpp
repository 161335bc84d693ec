#include "ui/TopDataWindow.h"

#include <cstdint>
#include <string>

#include "ads/AdManager.h"
#include "ads/SDKBundle.h"
#include "core/GameEnums.h"
#include "core/ObjectPool.h"
#include "core/Send.h"
#include "core/SoundMgr.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/render/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIRootTwoD.h"
#include "ui/WindowMgr.h"
#include "view/FxCoinProxy.h"
#include "world/CurrencyMgr.h"
#include "world/GradeMgr.h"
#include "world/WorldMgr.h"

namespace {
constexpr int kButtonSlot = 1;
// Counters keep three significant digits before switching to the next unit.
constexpr int kUnitDigits = 3;


// Canvas pixels per unit of a burst's spread and speed.
constexpr float kHudUnit = 100.0f;

// Where a screen point falls under `canvas`, as the local position of a
// centre-anchored child (the flying icon).
engine::Vector3 CanvasPoint(const engine::Transform* canvas, engine::Vector2 screen) {
    const auto* rt = canvas ? canvas->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    engine::Vector2 local;
    if (!rt || !rt->ScreenPointToLocal(screen, local)) return {};
    const engine::Vector2 centre = rt->rect().center();
    return {local.x - centre.x, local.y - centre.y, 0.0f};
}

// A world position (a screen-canvas object's, see Util::UiWorldPosition) as
// the local position of a centre-anchored child of `canvas`.
engine::Vector3 CanvasLocal(const engine::Transform* canvas, const engine::Vector3& world) {
    const auto* rt = canvas ? canvas->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return world;
    const engine::Vector3 local = canvas->InverseTransformPoint(world);
    const engine::Vector2 centre = rt->rect().center();
    return {local.x - centre.x, local.y - centre.y, 0.0f};
}

// Where an icon is drawn, under `canvas`: the bar's pieces are anchored to
// the top edge, so the icon's transform alone does not say where it is.
engine::Vector3 IconPosition(const engine::Transform* canvas, const engine::Image* img) {
    const auto* rt = img->gameObject()->GetComponent<engine::RectTransform>();
    return rt ? CanvasPoint(canvas, rt->GetScreenRect().center()) : engine::Vector3{};
}

// The kind of a burst as its sender wrote it: the enumeration, or its number.
int32_t KindOf(const MsgArg& a) {
    if (a.kind() == MsgArg::Kind::Int32) return a.As<int32_t>();
    return static_cast<int32_t>(a.As<CurrencyType>());
}
}  // namespace

template <class Fn>
void TopDataWindow::ForEachHandler(Fn fn) {
    struct Entry {
        SendType type;
        Handler method;
    };
    static constexpr Entry handlers[] = {
        {SendType::GoldChange, &TopDataWindow::OnGoldChange},
        {SendType::DiamondChange, &TopDataWindow::OnDiamondChange},
        {SendType::ExpChange, &TopDataWindow::OnExpChange},
        {SendType::GradeChange, &TopDataWindow::OnGradeChange},
        {SendType::ShowFlyCoin, &TopDataWindow::ShowFlyCoin},
        {SendType::EnableUpgradeBtn, &TopDataWindow::OnEnableUpgradeBtn},
        {SendType::RefreshIncomeUI, &TopDataWindow::OnRefreshIncomeUI},
    };
    int slot = 0;
    for (const Entry& e : handlers) fn(e.type, e.method, ++slot);
}

void TopDataWindow::InitCtrl() {
    const engine::GameObject* go = gameObject();
    txtLevel = Util::GetChildControl<engine::Text>(go, "Root/Layout/Level/Level/txtLevel");
    imgPercent = Util::GetChildControl<engine::Image>(go, "Root/Layout/Level/progress bar");
    txtMoney = Util::GetChildControl<engine::Text>(go, "Root/Layout/Money/Text");
    imgMoney = Util::GetChildControl<engine::Image>(go, "Root/Layout/Money/Image");
    txtDiamond = Util::GetChildControl<engine::Text>(go, "Root/Layout/Diamond/Text");
    imgDiamond = Util::GetChildControl<engine::Image>(go, "Root/Layout/Diamond/Image");
    btnUpgrade = Util::GetChildControl<engine::Button>(go, "Root/btnUpgrade");
    txtIncome = Util::GetChildControl<engine::Text>(go, "Root/Income/txtIncome");
    incomAnim = Util::GetChildControl<engine::Animator>(go, "Root/Income");
}

void TopDataWindow::OnPreOpen() {
    RefreshMoney();
    RefreshDiamond();
    RefreshExp();
    RefreshLevel();
    RefreshUpgradeBtn();
    RefreshIncome();
}

void TopDataWindow::InitMsg() {
    ForEachHandler([this](SendType type, Handler method, int slot) {
        Send::RegisterMsg(type, BroadcastCallBack::Of(this, method, slot));
    });
    // Owner and slot keep a reopened bar from stacking the action twice.
    if (btnUpgrade) btnUpgrade->AddListener(this, kButtonSlot, [this] { OnUpgrade(); });
}

void TopDataWindow::ClearMsg() {
    ForEachHandler([this](SendType type, Handler method, int slot) {
        Send::UnregisterMsg(type, BroadcastCallBack::Of(this, method, slot));
    });
    if (btnUpgrade) btnUpgrade->RemoveListener(this, kButtonSlot);
}

void TopDataWindow::RefreshMoney() {
    m_money.Show(txtMoney, CurrencyMgr::Instance().Gold(), {}, {}, kUnitDigits);
}

void TopDataWindow::RefreshDiamond() {
    m_diamond.Show(txtDiamond, CurrencyMgr::Instance().Diamond(), {}, {}, kUnitDigits);
}

void TopDataWindow::RefreshExp() {
    if (imgPercent) imgPercent->fillAmount = GradeMgr::Instance().GetPercent();
}

void TopDataWindow::RefreshLevel() {
    if (txtLevel) txtLevel->text = std::to_string(GradeMgr::Instance().CurGrade());
}

void TopDataWindow::RefreshUpgradeBtn() {
    if (!btnUpgrade) return;
    const bool on = GradeMgr::Instance().CheckExpMax();
    if (btnUpgrade->gameObject()->activeSelf() != on) btnUpgrade->gameObject()->SetActive(on);
}

void TopDataWindow::RefreshIncome() {
    m_income.Show(txtIncome, WorldMgr::Instance().SecondIncome(), {}, "/s", kUnitDigits);
}

void TopDataWindow::OnRefreshIncomeUI(MsgArgs) {
    RefreshIncome();
    if (incomAnim) incomAnim->SetTrigger("Change");
}

void TopDataWindow::OnUpgrade() {
    if (auto* ads = VormelGames::AdManager::Instance(); ads && ads->IsInterstitialADReady()) ads->ShowInterstitialAD();
    SDKBundle::TrackCustomEvent("LevelUp", {GradeMgr::Instance().CurGrade()});
    // The upgrade window performs the level-up itself.
    WindowMgr::Instance().OpenWindow("UpgradeWindow");
}

void TopDataWindow::ShowFlyCoin(MsgArgs _objs) {
    if (_objs.size() < 3) return;
    const int32_t kind = KindOf(_objs[0]);
    const engine::Vector3 start = _objs[1].As<engine::Vector3>();
    const int32_t count = _objs[2].As<int32_t>();
    // Icons flying to the wallet are a reward being collected.
    if (count > 0) SoundMgr::Play(SoundMgr::SOUND_REWARD);

    engine::Transform* canvas = UIRootTwoD::Instance() ? UIRootTwoD::Instance()->systemCanvas : nullptr;
    engine::Vector3 target{0, 0, 0};
    const char* icon = kCoinIcon;
    if (kind == static_cast<int32_t>(CurrencyType::Diamond)) {
        if (imgDiamond) target = IconPosition(canvas, imgDiamond);
        icon = kDiamondIcon;
    } else if (kind == static_cast<int32_t>(CurrencyType::Gold)) {
        if (imgMoney) target = IconPosition(canvas, imgMoney);
    }
    const engine::Vector3 from = CanvasLocal(canvas, start);

    for (int32_t i = 0; i < count; ++i) {
        engine::GameObject* go = ObjectPool::Instance().Get("Particle", "FxFly");
        if (!go) return;  // the template is missing; the loader has said so
        FxCoinProxy* fx = Util::AddMissingComponent<FxCoinProxy>(go);
        // Above every window, at the same place on the screen.
        if (canvas) go->transform().SetParent(canvas, true);
        fx->localSpace = true;
        fx->unit = kHudUnit;
        fx->SetData(icon);
        fx->Spawn(from, target, kFlySpread, kFlySize);
    }
}
