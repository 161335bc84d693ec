#include "routes/PlaneProxy.h"

#include <algorithm>

#include "core/ObjectPool.h"
#include "core/SoundMgr.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "routes/LineProxy.h"
#include "view/FlightEffects.h"
#include "view/FxGainProxy.h"
#include "view/SkullProxy.h"

using engine::Vector3;

namespace {
constexpr float TURN_TIME = 0.1f;
constexpr float GROW_TIME = 1.0f;
// Planes of opposite directions fly at different heights.
constexpr float HEIGHT_S2F = 5.0f;
constexpr float HEIGHT_F2S = 4.0f;
constexpr float SKULL_HEIGHT = 6.0f;
constexpr float LOSE_HEIGHT = 3.0f;
// The two planes of a crash are less than two units apart, so their loss
// labels go one to each side of the wreck instead of on top of each other.
constexpr float LOSE_SPREAD = 3.0f;

bool Apart(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) > 1e-4f; }
}  // namespace

void PlaneProxy::Awake() {
    col = gameObject()->GetComponent<engine::Collider>();
    planeModel = transform().Find("Plane");
    SetCollider(false);
}

void PlaneProxy::SetCollider(bool on) {
    if (col) col->SetEnabled(on);
}

void PlaneProxy::SetData(LineProxy* _lineProxy, const std::vector<Vector3>& _points, double _gain, float _exp,
                         bool _isS2F) {
    m_lineProxy = _lineProxy;
    m_hasRoute = _lineProxy != nullptr;
    gain = _gain;
    exp = _exp;
    m_isS2F = _isS2F;
    offsetLine = _lineProxy ? _lineProxy->line() : nullptr;
    m_isDestroy = false;
    m_isDowning = false;
    m_pathDone = false;
    if (planeModel) planeModel->SetLocalPosition({0, _isS2F ? HEIGHT_S2F : HEIGHT_F2S, 0});
    // Pooled planes fly routes of every length: each one's path storage is
    // grown at once to the longest path flown so far, so that it stops
    // allocating as soon as it has flown once after that route first flew.
    static size_t longestPath = 0;
    longestPath = std::max(longestPath, _points.size());
    if (points.capacity() < longestPath) points.reserve(longestPath);
    points = _points;
    SetCollider(false);
    // Planes of one route never crash into each other: the physics need not
    // look for their contacts at all.
    if (col) col->SetContactGroup(_lineProxy);
    if (points.empty()) return;

    const int last = static_cast<int>(points.size()) - 1;
    curIndex = _isS2F ? 0 : last;
    engine::Transform& t = transform();
    t.SetPosition(points[static_cast<size_t>(curIndex)]);
    const int next = std::clamp(curIndex + (_isS2F ? 1 : -1), 0, last);
    if (Apart(points[static_cast<size_t>(next)], t.position())) t.LookAt(points[static_cast<size_t>(next)]);
    t.SetLocalScale({0, 0, 0});
    if (_lineProxy) {
        targetPoint = _lineProxy->GetAirportPoint(_isS2F);
        startPoint = _lineProxy->GetAirportPoint(!_isS2F);
    }
    StartFly();
}

void PlaneProxy::StartFly() {
    m_isStarting = true;
    m_flownLength = 0.0f;
    m_takeOffTime = engine::Time::time;
    engine::DOScale(transform(), 1.0f, GROW_TIME);
    FollowRoad();
}

void PlaneProxy::FollowRoad() {
    const int from = curIndex;
    curIndex += m_isS2F ? 1 : -1;
    // Past the end of the path: the plane lands from where it is, however far
    // its path fell short of the airport (the next frame's step lands it).
    if (curIndex < 0 || curIndex >= static_cast<int>(points.size())) {
        m_pathDone = true;
        return;
    }
    engine::Transform& t = transform();
    const Vector3& target = points[static_cast<size_t>(curIndex)];
    if (Apart(target, t.position()))
        rotateTweener = engine::DOLookAt(t, target, TURN_TIME).SetEase(engine::Ease::Linear);
    // Each segment lasts its length / moveSpeed; timing it from take-off
    // absorbs the part of a frame each chained segment would otherwise lose.
    m_flownLength += Vector3::Distance(points[static_cast<size_t>(from)], target);
    const double due = static_cast<double>(m_flownLength / moveSpeed) - (engine::Time::time - m_takeOffTime);
    const float duration = static_cast<float>(std::max(0.0, due));
    engine::DOMove(t, target, duration).SetEase(engine::Ease::Linear).OnComplete([this] { FollowRoad(); });
}

void PlaneProxy::Update() {
    LineProxy* route = m_lineProxy.Get();
    if (!route) {
        // The route itself is gone (the world was torn down): nothing to fly for.
        if (m_hasRoute) Recycle();
        return;
    }
    const Vector3 pos = transform().position();
    if (!m_isDowning) {
        dis = Vector3::Distance(pos, targetPoint);
        if (dis <= LAND_DISTANCE || m_pathDone) {
            m_isDowning = true;
            engine::DOKill(transform());
            FinishFly();
            return;
        }
    }
    // Not once landing has begun: a landing plane must not become collidable.
    if (m_isStarting && !m_isDowning) {
        dis = Vector3::Distance(pos, startPoint);
        if (dis >= START_DISTANCE) {
            m_isStarting = false;
            SetCollider(true);
        }
    }
}

void PlaneProxy::FinishFly() {
    LineProxy* route = m_lineProxy.Get();
    if (!route) return;
    const Vector3 destination = route->GetAirportPoint(m_isS2F);
    SetCollider(false);
    engine::Transform& t = transform();
    if (Apart(destination, t.position())) rotateTweener = engine::DOLookAt(t, destination, TURN_TIME);
    engine::DOScale(t, 0.0f, LANDING_TIME);
    engine::DOMove(t, destination, LANDING_TIME).OnComplete([this] {
        if (LineProxy* r = m_lineProxy.Get()) r->FinishFly(offsetLine, this, m_isS2F, gain, exp);
        Recycle();
    });
}

void PlaneProxy::Recycle() {
    engine::DOKill(transform());
    m_lineProxy.Reset();
    m_hasRoute = false;
    SetCollider(false);
    transform().SetLocalScale({1, 1, 1});
    ObjectPool::Instance().Recycle(gameObject(), true);
}

void PlaneProxy::OnTriggerEnter(engine::GameObject* other) {
    if (!other || !other->CompareTag("Plane")) return;
    PlaneProxy* otherPlane = other->GetComponent<PlaneProxy>();
    if (!otherPlane || otherPlane == this) return;
    if (m_isDestroy || otherPlane->m_isDestroy) return;
    LineProxy* route = m_lineProxy.Get();
    if (!route || route == otherPlane->m_lineProxy.Get()) return;
    if (!otherPlane->m_lineProxy.Get()) return;

    const Vector3 pos = transform().position();
    if (engine::GameObject* skull = FlightEffects::Skull()) {
        skull->transform().SetPosition(pos + Vector3{0, SKULL_HEIGHT, 0});
        skull->GetComponent<SkullProxy>()->StartCount();
    }
    ChangeToRed();
    otherPlane->ChangeToRed();
    SoundMgr::Play(SoundMgr::SOUND_CRASH);
    m_isDestroy = true;
    otherPlane->m_isDestroy = true;
    if (engine::GameObject* blast = FlightEffects::Blast()) blast->transform().SetPosition(pos);
    m_loseShift = -LOSE_SPREAD;
    otherPlane->m_loseShift = LOSE_SPREAD;
    RemovePlane();
    otherPlane->RemovePlane();
}

void PlaneProxy::ChangeToRed() {
    if (LineProxy* route = m_lineProxy.Get()) route->ChangeToRed(offsetLine);
}

void PlaneProxy::RemovePlane() {
    if (LineProxy* route = m_lineProxy.Get()) route->RemovePlane(offsetLine, this);
    CreateLose();
    Recycle();
}

void PlaneProxy::CreateLose() {
    FxGainProxy* label = FlightEffects::GainLabel();
    if (!label) return;
    label->transform().SetPosition(transform().position() + Vector3{m_loseShift, LOSE_HEIGHT, 0});
    m_loseShift = 0.0f;
    // Only a display of the lost payout: nothing is taken from the wallet.
    label->SetData(-gain);
}
