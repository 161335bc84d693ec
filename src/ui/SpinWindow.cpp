/*
 * Lays the rows of SpinMgr around the wheel and runs a spin from button to payout. OnSpinClick
 * shows the advert, SuccessAD starts the turn, StartSpin draws the row and sets the tween going,
 * and OnSpinEnd pays. The row is settled before the wheel moves, so the turn only displays the
 * result. The shared state is tweener: while it is active, new spins and closing are refused.
 * Update keeps the labels level throughout.
 */
#include "ui/SpinWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "core/GameEnums.h"
#include "core/Send.h"
#include "core/SoundMgr.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/SpinMgr.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"

namespace {
enum Slot { kSpin = 1, kClose };
}  // namespace

// --- slots ------------------------------------------------------------------

SpinView::SpinView(engine::GameObject* go) : m_go(go) {
    imgIcon = Util::GetChildControl<engine::Image>(go, "Image");
    txtCount = Util::GetChildControl<engine::Text>(go, "Text");
}

// The info must not be null, as its reward is read at once. The angle is kept because KeepUpright
// and StartSpin both work from it.
void SpinView::SetData(SpinInfo* info, float _angle) {
    spinInfo = info;
    angle = _angle;
    if (!m_go) return;
    m_go->transform().SetLocalEulerAngles({0.0f, 0.0f, angle});
    const double value = info->GetRewardValue();
    switch (info->refSpin->RewardType) {
        case RewardType::Diamond:
            Util::SetSprite(imgIcon, "diamond_11", "UI");
            if (txtCount) txtCount->text = ToolMgr::Instance().ACNum(value);
            break;
        case RewardType::Coin:
            Util::SetSprite(imgIcon, "coin_02", "UI");
            if (txtCount) txtCount->text = ToolMgr::Instance().ACNum(value);
            break;
        default:
            break;  // an item keeps the slot's icon and text
    }
    if (txtCount) {
        // The text's width in font sizes, each character at the widest of its kind.
        float width = 0.0f;
        for (const unsigned char ch : txtCount->text) {
            // Skips UTF-8 continuation bytes, so a character of several bytes is counted once.
            if ((ch & 0xC0) == 0x80) continue;
            width += ch >= '0' && ch <= '9' ? BOLD_DIGIT_WIDTH : ch == '.' ? BOLD_POINT_WIDTH : BOLD_LETTER_WIDTH;
        }
        // For "125.5M" the width is 4 x 0.70 + 0.38 + 1.04 = 4.22, and 80 / 4.22 rounds down to
        // size 18. A short "50" would allow 57 and is capped at 22. Empty text has no width and
        // takes the standard size, which avoids a division by zero.
        const float fit = width > 0.0f ? LABEL_MAX_WIDTH / width : LABEL_FONT_SIZE;
        txtCount->fontSize = std::min(LABEL_FONT_SIZE, std::floor(fit));
    }
    if (!m_go->activeSelf()) m_go->SetActive(true);
}

// The slot's and the wheel's turns add up, so the child takes the opposite of their sum. A slot at
// -90 on a wheel at 30 stands at -60, and its label is turned by 60.
void SpinView::KeepUpright(float wheelZ) {
    const engine::Vector3 upright{0.0f, 0.0f, -(angle + wheelZ)};
    if (imgIcon) imgIcon->transform().SetLocalEulerAngles(upright);
    if (txtCount) txtCount->transform().SetLocalEulerAngles(upright);
}

void SpinView::Clear() {
    if (m_go && m_go->activeSelf()) m_go->SetActive(false);
}

bool SpinView::Shown() const { return m_go && m_go->activeSelf(); }

// --- window -----------------------------------------------------------------

void SpinWindow::InitCtrl() {
    engine::GameObject* go = gameObject();
    btnClose = Util::GetChildControl<engine::Button>(go, "Root/BG/btnClose");
    btnSpin = Util::GetChildControl<engine::Button>(go, "Root/BG/btnHire");
    if (engine::GameObject* wheel = go->Find("Root/BG/spinBg")) spinParent = &wheel->transform();
    if (!spinParent) return;
    // Each child of the wheel becomes a slot, in child order, and no more are made later; rows
    // beyond that number get no slot.
    for (int i = 0; i < spinParent->childCount(); ++i)
        viewList.push_back(std::make_unique<SpinView>(spinParent->GetChild(i)->gameObject()));
}

void SpinWindow::OnPreOpen() {
    RefreshList();
    // Levels the labels at once, since RefreshList has just turned the slots.
    Update();
}

void SpinWindow::Update() {
    const float wheelZ = spinParent ? spinParent->localEulerAngles().z : 0.0f;
    for (const auto& view : viewList)
        if (view->Shown()) view->KeepUpright(wheelZ);
}

void SpinWindow::RefreshList() {
    const auto& infoList = SpinMgr::Instance().infoList;
    const size_t n = infoList.size();
    if (n > 0) {
        // The negative step runs clockwise: with 8 rows it is -45, so row 2 sits at -90.
        const float step = -360.0f / static_cast<float>(n);
        for (size_t i = 0; i < n && i < viewList.size(); ++i)
            viewList[i]->SetData(infoList[i].get(), step * static_cast<float>(i));
    }
    for (size_t i = n; i < viewList.size(); ++i) viewList[i]->Clear();
}

void SpinWindow::InitMsg() {
    if (btnSpin) btnSpin->AddListener(this, kSpin, [this] { OnSpinClick(); });
    if (btnClose) btnClose->AddListener(this, kClose, [this] { OnCloseClick(); });
}

void SpinWindow::ClearMsg() {
    if (btnSpin) btnSpin->RemoveListener(this, kSpin);
    if (btnClose) btnClose->RemoveListener(this, kClose);
}

// Refusing to close during a turn keeps the window there until the drawn row is paid.
void SpinWindow::OnCloseClick() {
    if (Turning()) return;
    WindowMgr::Instance().CloseWindow<SpinWindow>();
}

void SpinWindow::OnSpinClick() {
    if (Turning()) return;
    auto* ads = VormelGames::AdManager::Instance();
    if (!ads || !ads->IsRewardADReady()) {
        MsgTipWindow::Show(MsgTipWindow::AD_NOT_READY_TIP);
        return;
    }
    // The advert finishes later, when the window may be gone, so the callback tests a Ref instead
    // of relying on a bare this.
    ads->ShowRewardAD(AD_NAME, [self = engine::Ref<SpinWindow>(this)] {
        if (self) self->SuccessAD();
    });
}

void SpinWindow::SuccessAD() {
    // A second advert finished while the first spin still turns starts nothing more.
    if (!Turning()) StartSpin();
}

void SpinWindow::StartSpin() {
    const int index = SpinMgr::Instance().GetSpinIndex();
    engine::Log::Info("Get Spin: " + std::to_string(index));
    float target = 0.0f;
    // Turning the wheel by the opposite of a slot's angle brings that slot to the top: a slot at
    // -90 needs the wheel at 90.
    for (const auto& view : viewList)
        if (view->Shown() && view->spinInfo && view->spinInfo->refSpin->Index == index) target = -view->angle;
    if (!spinParent) {
        OnSpinEnd(index);
        return;
    }
    engine::Transform* wheel = spinParent;
    const float current = wheel->localEulerAngles().z;
    // fmod keeps the sign of its input, so a negative angle is lifted into the range 0 to 360.
    float z = std::fmod(current, 360.0f);
    if (z < 0.0f) z += 360.0f;
    // From 30 with a target of 90, the end is 30 + (90 - 30 + 1080) = 1170, which is three turns
    // plus 90. A target behind the current angle shortens the turn, but it stays above 720
    // degrees, so the wheel never runs backwards.
    const float end = current + (target - z + EXTRA_TURNS_DEGREES);
    // The wheel ticks each time a slot's edge passes the pointer (slots are
    // centred on multiples of the slot angle), so the ticks slow down with it.
    size_t slots = 0;
    for (const auto& view : viewList) slots += view->Shown() ? 1 : 0;
    const float slotAngle = 360.0f / static_cast<float>(std::max<size_t>(slots, 1));
    // Numbers the slot under the pointer, with the half slot moving the change to the edges. With
    // 45-degree slots, 22 gives 0 and 23 gives 1.
    auto edgeOf = [slotAngle](float v) { return std::floor((v + slotAngle * 0.5f) / slotAngle); };
    // The setter remembers the last edge between steps and starts from the current one, so the
    // first tick waits for a real crossing. A step that jumps several edges plays one tick.
    tweener = engine::Tweens::To([wheel] { return wheel->localEulerAngles().z; },
                                 [wheel, edgeOf, edge = edgeOf(current)](float v) mutable {
                                     wheel->SetLocalEulerAngles({0.0f, 0.0f, v});
                                     if (const float e = edgeOf(v); e != edge) {
                                         edge = e;
                                         SoundMgr::Play(SoundMgr::SOUND_SPIN_TICK);
                                     }
                                 },
                                 end, SPIN_TIME,
                                 wheel, wheel->gameObject()->AliveToken())
                  .OnComplete([self = engine::Ref<SpinWindow>(this), index] {
                      if (self) self->OnSpinEnd(index);
                  });
}

// Pays by the index drawn at the start, not by where the wheel stands. Clearing tweener first ends
// the turning state before the reward is granted.
void SpinWindow::OnSpinEnd(int index) {
    tweener = {};
    SoundMgr::Play(SoundMgr::SOUND_SPIN_STOP);
    const SpinInfo* info = SpinMgr::Instance().GetSpinInfo(index);
    if (!info) return;  // an empty wheel draws 0, which no row has
    info->GetReward();
    const engine::Vector3 from = Util::UiWorldPosition(&transform());
    // Diamonds send the reward's own amount, cut to a whole number, where the other branch sends a
    // fixed count.
    if (info->refSpin->RewardType == RewardType::Diamond)
        Send::Post(SendType::ShowFlyCoin, CurrencyType::Diamond, from, static_cast<int>(info->GetRewardValue()));
    else
        Send::Post(SendType::ShowFlyCoin, CurrencyType::Gold, from, FLY_COINS);
}
