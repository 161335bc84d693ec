/*
 * Runs the appearances of the flying bonus. A ShowFlyReward message resets the motion, draws an
 * offer and shows the object; the move-in tween ends in RepeMove, which then calls itself again
 * through a delayed call. Update watches the clock and sends the bonus back out, while a tap hands
 * the drawn type and amount to the hook. Both ways end in Hide, which reports HideFlyReward. The
 * callbacks capture this object, so StopMotion must run before it goes away.
 */
#include "ui/FlyRewardProxy.h"

#include <array>
#include <utility>

#include "core/Send.h"
#include "core/SendType.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/DelayedCall.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "ui/WindowMgr.h"
#include "world/WorldMgr.h"

using engine::Vector3;

namespace {
constexpr int kShowSlot = 1;
// A tap's offer goes to the bonus window; until it exists, only its name.
void OpenByName(FlyRewardType, double) { WindowMgr::Instance().OpenWindow("FlyRewardWindow"); }
}  // namespace

FlyRewardProxy::FlyRewardProxy(engine::GameObject* itemGO) : m_itemGO(itemGO) {
    m_trans = m_itemGO ? &m_itemGO->transform() : nullptr;
    engine::GameObject* button = m_itemGO ? m_itemGO->Find("Button") : nullptr;
    btnReward = button ? button->GetComponent<engine::Button>() : nullptr;
    if (engine::GameObject* fly = button ? button->Find("fly") : nullptr)
        for (int i = 0; i < fly->transform().childCount(); ++i)
            rewardModelList.push_back(fly->transform().GetChild(i)->gameObject());
    // With the default offset of one unit down, the bonus spawns at (4, -1, 99). repePos starts
    // equal to the first entry of posList, so the first draw after construction yields one of the
    // other two.
    spawnPos = Vector3{4.0f, 0.0f, Z_POS} + offsetPos;
    repePos = Vector3{2.0f, 3.0f, Z_POS} + offsetPos;
    posList = {Vector3{2.0f, 3.0f, Z_POS} + offsetPos, Vector3{0.0f, 0.0f, 100.0f} + offsetPos,
               Vector3{2.0f, -3.0f, Z_POS} + offsetPos};
    if (m_itemGO) m_itemGO->SetActive(false);
    // Its first appearance allocates nothing: room for a hop's points, and
    // for two path tweens (a hop starts while the last one is being let go).
    m_path.reserve(static_cast<size_t>(HOP_POINTS));
    engine::ReserveLocalPaths(2, static_cast<size_t>(HOP_POINTS));
}

FlyRewardProxy::~FlyRewardProxy() {
    StopMotion();
    if (m_listening) Send::UnregisterMsg(SendType::ShowFlyReward, BroadcastCallBack::Of(this, &FlyRewardProxy::OnShowFlyReward, kShowSlot));
}

void FlyRewardProxy::OnOpen() {
    if (m_itemGO) m_itemGO->SetActive(false);
    // A negative id means no listener is attached, so opening twice adds only one.
    if (btnReward && m_clickId < 0) m_clickId = btnReward->AddListener([this] { OnRewardClick(); });
    if (!m_listening) {
        Send::RegisterMsg(SendType::ShowFlyReward, BroadcastCallBack::Of(this, &FlyRewardProxy::OnShowFlyReward, kShowSlot));
        m_listening = true;
    }
}

void FlyRewardProxy::OnClose() {
    StopMotion();
    if (m_itemGO) m_itemGO->SetActive(false);
    if (btnReward && m_clickId >= 0) btnReward->RemoveListener(m_clickId);
    m_clickId = -1;
    if (m_listening) {
        Send::UnregisterMsg(SendType::ShowFlyReward, BroadcastCallBack::Of(this, &FlyRewardProxy::OnShowFlyReward, kShowSlot));
        m_listening = false;
    }
}

// Scales x and y only: local (200, -400, 99) reads as (2, -4, 99). Without a transform it gives
// the zero vector.
Vector3 FlyRewardProxy::HudPosition() const {
    if (!m_trans) return {};
    const Vector3 p = m_trans->localPosition();
    return {p.x / UNIT, p.y / UNIT, p.z};
}

void FlyRewardProxy::SetHudPosition(Vector3 p) {
    if (m_trans) m_trans->SetLocalPosition({p.x * UNIT, p.y * UNIT, p.z});
}

void FlyRewardProxy::OnShowFlyReward(MsgArgs) {
    isRecycle = false;
    Reset();
    const WorldMgr& world = WorldMgr::Instance();
    if (!(world.SecondIncome() > 0.0)) {
        // Nothing earns yet (a newcomer in the tutorial): no pickup now; the
        // wait for the next one starts over at the first income.
        m_waitIncome = true;
        return;
    }
    // The offers not running already, in this order.
    std::array<FlyRewardType, 3> candidates{};
    int count = 0;
    // Coin is never filtered out, so count is at least 1 and the draw below has something to pick.
    for (FlyRewardType t : {FlyRewardType::Coin, FlyRewardType::Boost, FlyRewardType::DoubleGain})
        if (!((t == FlyRewardType::DoubleGain && world.BoostExp()) || (t == FlyRewardType::Boost && world.BoostCoin())))
            candidates[static_cast<size_t>(count++)] = t;
    curRewardType = candidates[static_cast<size_t>(engine::Random::Range(0, count))];
    const char* model = "Bonus_1";
    if (curRewardType == FlyRewardType::Coin) {
        reward = world.AdvertGift(world.UnboostedSecondIncome() * 300.0);
        model = "Bonus_3";
    } else if (curRewardType == FlyRewardType::DoubleGain) {
        reward = 0.0;
        model = "Bonus_4";
    }
    for (engine::GameObject* m : rewardModelList) m->SetActive(m->name() == model);
    if (m_itemGO) m_itemGO->SetActive(true);
}

// Stops the old motion before jumping to the spawn point, as a running tween would pull the bonus
// away again. dir returns to 1, the side the move-in comes from.
void FlyRewardProxy::Reset() {
    ChooseRepePos();
    isRecycle = false;
    StopMotion();
    SetHudPosition(spawnPos);
    startTime = engine::Time::time;
    dir = 1;
    if (!m_trans) return;
    moveTW = engine::DOLocalMove(*m_trans, {repePos.x * UNIT, repePos.y * UNIT, repePos.z}, MOVE_IN_TIME)
                 .SetEase(engine::Ease::InOutQuad)
                 .OnComplete([this] { RepeMove(); });
}

// Redraws until the point differs from the present one, so two hops in a row do not share a base
// point. This needs at least two different entries in posList, or the loop would not end.
void FlyRewardProxy::ChooseRepePos() {
    Vector3 pick = repePos;
    while (pick == repePos) pick = posList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(posList.size())))];
    repePos = pick;
}

// Flips the side first, so the chosen x is mirrored on alternate hops: base x 2 becomes -2 on the
// first. A hop takes 4 s of the 7 s interval, which leaves about 3 s of hovering; counted from the
// show, hops start near 2, 9, 16 and 23 s.
void FlyRewardProxy::RepeMove() {
    ChooseRepePos();
    dir = -dir;
    GetMovePath(HudPosition(), {repePos.x * static_cast<float>(dir), repePos.y, repePos.z}, m_path);
    MoveAlong(m_path, ANIM_TIME, {});
    coDelay = engine::DelayedCall(HOP_INTERVAL, [this] {
        coDelay = {};
        RepeMove();
    });
}

void FlyRewardProxy::MoveAlong(std::vector<Vector3>& hud, float seconds, std::function<void()> done) {
    if (!m_trans) return;
    // In place: the path is the bonus's own kept storage.
    for (Vector3& p : hud) p = {p.x * UNIT, p.y * UNIT, p.z};
    // Two tweens on one transform would fight over its position, so the old one goes first.
    repeTW.Kill();
    repeTW = engine::DOLocalPath(*m_trans, hud, seconds).SetEase(engine::Ease::InOutQuad);
    if (done) repeTW.OnComplete(std::move(done));
}

std::vector<Vector3> FlyRewardProxy::GetMovePath(Vector3 start, Vector3 end, int n) {
    std::vector<Vector3> path;
    GetMovePath(start, end, path, n);
    return path;
}

// From (2, 2) to x -2 with n = 5 the step is -0.8: x runs 2, 1.2, 0.4, -0.4, and the fifth point
// is replaced by the end itself. The inner points swing around 1.2 times the start height, here
// 2.4, first above it and then below.
void FlyRewardProxy::GetMovePath(Vector3 start, Vector3 end, std::vector<Vector3>& path, int n) {
    path.clear();
    path.reserve(static_cast<size_t>(n));
    path.push_back({start.x, start.y * 1.2f, start.z});
    const float step = (end.x - start.x) / static_cast<float>(n);
    for (int i = 1; i < n; ++i) {
        const float offset = (i % 2 == 1) ? engine::Random::Range(0.05f, 0.15f) : engine::Random::Range(-0.15f, -0.05f);
        path.push_back({path.back().x + step, start.y * 1.2f + offset, Z_POS});
    }
    if (n > 1) path.back() = end;
}

void FlyRewardProxy::Update() {
    if (m_waitIncome) {
        if (!(WorldMgr::Instance().SecondIncome() > 0.0)) return;
        m_waitIncome = false;
        Send::SendMsg(SendType::HideFlyReward);
        return;
    }
    if (!m_itemGO || !m_itemGO->activeSelf() || isRecycle) return;
    if (engine::Time::time - startTime < static_cast<double>(REWARD_DISAPPEAR_TIME)) return;
    // Set before leaving, so later ticks do not start the departure again.
    isRecycle = true;
    StopMotion();
    // dir keeps the exit on the side where the bonus is: after the first hop it leaves at x -4.
    GetMovePath(HudPosition(), {spawnPos.x * static_cast<float>(dir), spawnPos.y, spawnPos.z}, m_path);
    MoveAlong(m_path, MOVE_IN_TIME, [this] { Hide(); });
}

void FlyRewardProxy::OnRewardClick() {
    // Hide leaves curRewardType and reward alone, so they still hold the offer for the call below.
    Hide();
    const OpenWindowFn& open = OpenWindowHook();
    if (open) open(curRewardType, reward);
    else OpenByName(curRewardType, reward);
}

void FlyRewardProxy::StopMotion() {
    moveTW.Kill();
    repeTW.Kill();
    if (coDelay.IsValid()) engine::CancelDelayedCall(coDelay);
    coDelay = {};
}

void FlyRewardProxy::Hide() {
    Send::SendMsg(SendType::HideFlyReward);
    StopMotion();
    if (m_itemGO) m_itemGO->SetActive(false);
}
