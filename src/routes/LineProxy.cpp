/*
 * Runs a route as a chain of flights: StartFly arms a timer for CreatePlane, a landing comes back
 * through FinishFly, and RemovePlane sends the next plane the other way. Planes are filed under
 * the line object they took off from, so a redrawn or cleared route can keep its old track until
 * the last plane over it is gone. Income does not follow the actual flights; it is worked out from
 * the path and the airport points, with the round trip time cached until either changes.
 */
#include "routes/LineProxy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/LocalAssetMgr.h"
#include "core/ObjectPool.h"
#include "core/Send.h"
#include "core/SoundMgr.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/DelayedCall.h"
#include "routes/PlaneProxy.h"
#include "world/AirportInfo.h"

namespace {
constexpr float FIRST_PLANE_DELAY = 0.5f;
constexpr float RED_TIME = 5.0f;
}  // namespace

LineProxy::LineProxy(std::vector<engine::Vector3> _points, AirportInfo* _startAirport, AirportInfo* _finishAirport,
                     engine::Transform* _line)
    : points(std::move(_points)), isForward(true), m_startAirport(_startAirport), m_finishAirport(_finishAirport),
      m_line(_line) {
    if (_startAirport) {
        areaIndex = _startAirport->areaIndex;
        startIndex = _startAirport->airportIndex;
    }
    if (_finishAirport) finishIndex = _finishAirport->airportIndex;
    // Indexing creates an empty plane list, so linePlaneDic() shows the track before its first
    // flight.
    m_linePlaneDic[_line];
    m_lineWillDestroyDic[_line] = false;
    ReadDots(_line, true);
    // Needs the area and airport numbers set above, since GetAirportPoint may look the airports up
    // by them.
    TimeRoundTrip();
    StartFly();
}

void LineProxy::ReadDots(const engine::Transform* _line, bool inOrder) {
    dotPosList.clear();
    dotEulerList.clear();
    if (!_line) return;
    const int count = _line->childCount();
    for (int k = 0; k < count; ++k) {
        // Reversed reading takes 4 dots as 3, 2, 1, 0, so the saved dots run the same way as the
        // points, which SetLineChange reverses too.
        const engine::Transform* dot = _line->GetChild(inOrder ? k : count - 1 - k);
        dotPosList.push_back(dot->position());
        dotEulerList.push_back(dot->eulerAngles());
    }
}

void LineProxy::RebuildLine(AirportInfo* _startAirport, AirportInfo* _finishAirport) {
    m_startAirport = _startAirport;
    m_finishAirport = _finishAirport;
    ObjectPool& pool = ObjectPool::Instance();
    engine::GameObject* lineGo = pool.Get("Line");
    m_line = lineGo ? &lineGo->transform() : nullptr;
    if (m_line) {
        for (size_t i = 0; i < dotPosList.size(); ++i) {
            engine::GameObject* dot = pool.Get("Dot", m_line);
            // A missing dot ends the layout but not the rebuild; the route still flies.
            if (!dot) break;
            dot->transform().SetPosition(dotPosList[i]);
            if (i < dotEulerList.size()) dot->transform().SetEulerAngles(dotEulerList[i]);
        }
    }
    m_linePlaneDic[m_line];
    m_lineWillDestroyDic[m_line] = false;
    TimeRoundTrip();
    // isForward stays as read (false): a rebuilt route flies finish to start first.
    StartFly();
}

void LineProxy::StartFly() {
    // Until this is set, CreatePlane and LaunchExtraPlane do nothing. The timer reads isForward
    // when it fires, not when it is armed.
    m_canFly = true;
    delayStart = engine::DelayedCall(
        FIRST_PLANE_DELAY, [this] { CreatePlane(isForward); }, false, AliveToken());
}

void LineProxy::CreatePlane(bool isS2F) {
    // m_isFlying keeps the route to one plane of its own, whichever of the timer, RemovePlane or
    // SetLineChange asks.
    if (!m_canFly || m_stopFly || m_isFlying) return;
    // A path without two points (a very fast swipe) has nowhere to fly; the
    // route stands still and reports no income.
    if (points.size() < 2 || !m_startAirport || !m_finishAirport) return;
    engine::GameObject* go = ObjectPool::Instance().Get("Plane");
    if (!go) return;  // the loader has logged the missing template
    PlaneProxy* plane = go->GetComponent<PlaneProxy>();
    if (!plane) plane = go->AddComponent<PlaneProxy>();
    m_isFlying = true;
    // The direction flips at take-off, so the next plane goes the other way even if this one
    // crashes. CreatePlane(true) leaves false here, and RemovePlane then calls CreatePlane(false),
    // which pays the start airport.
    isForward = !isS2F;
    AirportInfo* destination = isS2F ? m_finishAirport : m_startAirport;
    // The flight pays what the destination is worth at take-off.
    plane->SetData(this, points, destination->GetGain(), destination->GetExp(), isS2F);
    m_linePlaneDic[m_line].push_back(plane);
}

void LineProxy::LaunchExtraPlane(bool isS2F, size_t fromPoint) {
    if (!m_canFly || m_stopFly || points.size() < 2 || !m_startAirport || !m_finishAirport) return;
    // Leaves at least two points to fly: with 5 points, a fromPoint of 9 becomes 3, keeping points
    // 3 and 4. The size check above must come first, because the unsigned subtraction would wrap.
    fromPoint = std::min(fromPoint, points.size() - 2);
    engine::GameObject* go = ObjectPool::Instance().Get("Plane");
    if (!go) return;
    PlaneProxy* plane = go->GetComponent<PlaneProxy>();
    if (!plane) plane = go->AddComponent<PlaneProxy>();
    // The slice stays in start-to-finish order. A flight back begins at the end of the path, so
    // its skipped points come off the tail: 5 points, fromPoint 1 and isS2F false give points 0 to
    // 3.
    const auto first = points.begin() + static_cast<std::ptrdiff_t>(isS2F ? fromPoint : 0);
    const auto last = points.end() - static_cast<std::ptrdiff_t>(isS2F ? 0 : fromPoint);
    AirportInfo* destination = isS2F ? m_finishAirport : m_startAirport;
    plane->SetData(this, std::vector<engine::Vector3>(first, last), destination->GetGain(), destination->GetExp(),
                   isS2F);
    m_linePlaneDic[m_line].push_back(plane);
}

engine::Vector3 LineProxy::GetAirportPoint(bool isS2F) const {
    const int airport = isS2F ? finishIndex : startIndex;
    // With no source set, or when it returns null for this airport, the end of the path is used
    // instead.
    if (const auto& source = AirportPoints())
        if (engine::Transform* point = source(areaIndex, airport)) return point->position();
    if (points.empty()) return {};
    return isS2F ? points.back() : points.front();
}

void LineProxy::FinishFly(engine::Transform* offsetLine, PlaneProxy* plane, bool isS2F, double gain, float exp) {
    // Many planes may land in one frame: the repeat guard keeps that to one sound.
    SoundMgr::Play(SoundMgr::SOUND_ARRIVE);
    // Pays before RemovePlane, which may launch the next plane and read the airport's gain for it.
    GetGain(isS2F, gain, exp);
    RemovePlane(offsetLine, plane);
}

void LineProxy::GetGain(bool isS2F, double gain, float exp) {
    AirportInfo* destination = isS2F ? m_finishAirport : m_startAirport;
    if (destination) destination->ShowGain(gain, exp);
}

void LineProxy::RemovePlane(engine::Transform* offsetLine, PlaneProxy* plane) {
    auto& planes = m_linePlaneDic[offsetLine];
    planes.erase(std::remove(planes.begin(), planes.end(), plane), planes.end());
    // Tested after the erase, so the last plane over a retired track is the one that takes it
    // away.
    if (m_lineWillDestroyDic[offsetLine] && planes.empty()) DestroyLine(offsetLine);
    // Must be cleared before CreatePlane, which would otherwise refuse. On a stopped route the
    // call still does nothing.
    m_isFlying = false;
    CreatePlane(isForward);
}

void LineProxy::SetLineMaterial(engine::Transform* _line, std::string_view material) {
    if (!_line) return;
    const engine::Material* m = LocalAssetMgr::Instance().Load_Material(material);
    for (int k = 0; k < _line->childCount(); ++k)
        if (auto* r = _line->GetChild(k)->gameObject()->GetComponent<engine::Renderer>()) r->SetMaterial(m);
}

void LineProxy::DestroyLine(engine::Transform* offsetLine) {
    if (offsetLine) {
        const engine::Material* blue = LocalAssetMgr::Instance().Load_Material(TRACK_BLUE);
        ObjectPool& pool = ObjectPool::Instance();
        // Counts down so that a dot leaving the line as it is recycled cannot shift those still to
        // be visited.
        for (int k = offsetLine->childCount() - 1; k >= 0; --k) {
            engine::GameObject* dot = offsetLine->GetChild(k)->gameObject();
            // RebuildLine takes dots from the pool without setting a material, so they go back
            // blue.
            if (auto* r = dot->GetComponent<engine::Renderer>()) r->SetMaterial(blue);
            pool.Recycle(dot, true);
        }
    }
    // The emptied line object stays where it is: were it pooled, another
    // route could take it over while this route's colour timer still names it.
    m_lineWillDestroyDic[offsetLine] = false;
    m_linePlaneDic[offsetLine].clear();
    Send::SendMsg(SendType::RefreshIncome);
}

float LineProxy::GetLength() const {
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) length += engine::Vector3::Distance(points[i - 1], points[i]);
    return length;
}

double LineProxy::GetIncome() const {
    if (m_stopFly || !m_startAirport || !m_finishAirport) return 0.0;
    return IncomeOf(m_startAirport->GetGain() + m_finishAirport->GetGain());
}

double LineProxy::GetUnboostedIncome() const {
    if (m_stopFly || !m_startAirport || !m_finishAirport) return 0.0;
    return IncomeOf(m_startAirport->GetUnboostedGain() + m_finishAirport->GetUnboostedGain());
}

double LineProxy::IncomeOf(double gains) const {
    // A path without two points (a swipe too short) is never flown.
    if (points.size() < 2) return 0.0;
    const double roundTrip = RoundTripTime();
    // Written as a negation so that a NaN time also gives 0.
    if (!(roundTrip > 0.0)) return 0.0;
    // Gains of 30 and 50 over a 20 second round trip make 4 per second.
    return gains / roundTrip;
}

double LineProxy::RoundTripTime() const {
    // The stamp starts at -1 and the counter at 0, so a restored route is timed on first use. An
    // airport point that moves without a new source being set is not noticed here.
    if (m_timedWithSource != PointSourceChanges()) TimeRoundTrip();
    return m_roundTripTime;
}

void LineProxy::TimeRoundTrip() const {
    m_roundTripTime = points.size() < 2 ? 0.0 : LegTime(true) + LegTime(false);
    m_timedWithSource = PointSourceChanges();
}

double LineProxy::LegTime(bool isS2F) const {
    // The landing starts at the first point of the path, in the leg's
    // direction, that lies within landing distance of the destination.
    const engine::Vector3 target = GetAirportPoint(isS2F);
    const double reach = PlaneProxy::LAND_DISTANCE;
    const double landing = PlaneProxy::LANDING_TIME;
    const double speed = PlaneProxy::moveSpeed;
    const size_t n = points.size();
    double flown = 0.0;
    for (size_t k = 0; k + 1 < n; ++k) {
        // The leg back walks the same points from the end: with n = 4, k = 0 goes from point 3 to
        // 2 and k = 2 from point 1 to 0.
        const engine::Vector3& a = points[isS2F ? k : n - 1 - k];
        const engine::Vector3& b = points[isS2F ? k + 1 : n - 2 - k];
        const double dx = a.x - target.x, dy = a.y - target.y, dz = a.z - target.z;
        const double distSq = dx * dx + dy * dy + dz * dz;
        // Comes before the crossing test, which gives a negative s when the segment already starts
        // inside the reach.
        if (distSq <= reach * reach) return flown / speed + landing;
        const double sx = b.x - a.x, sy = b.y - a.y, sz = b.z - a.z;
        const double length = std::sqrt(sx * sx + sy * sy + sz * sz);
        // Repeated points give a zero length, which would divide by zero below; they add nothing
        // to the distance.
        if (length > 0.0) {
            // The first s on the segment with |a + s u - target| = reach (u its direction).
            const double along = (sx * dx + sy * dy + sz * dz) / length;
            const double disc = along * along - (distSq - reach * reach);
            // Takes the nearer crossing. Starting 10 away, heading straight in with a reach of 2:
            // along = -10, disc = 100 - 96 = 4, s = 10 - 2 = 8. A negative disc means the
            // segment's line passes outside the reach; a negative s means the crossing lies
            // behind.
            const double s = disc >= 0.0 ? -along - std::sqrt(disc) : -1.0;
            if (s >= 0.0 && s <= length) return (flown + s) / speed + landing;
        }
        flown += length;
    }
    // A path that never comes that close: the plane lands at its end.
    return flown / speed + landing;
}

void LineProxy::SetLineChange(std::vector<engine::Vector3> _points, engine::Transform* _line, bool isSameDir) {
    points = std::move(_points);
    // Keeps the points running from start to finish, so the airports and their numbers need no
    // swap.
    if (!isSameDir) std::reverse(points.begin(), points.end());
    // Done before DestroyLine can send RefreshIncome, so income read in response reflects the new
    // path.
    TimeRoundTrip();
    engine::Transform* offsetLine = m_line;
    m_line = _line;
    ReadDots(_line, isSameDir);
    const bool wasStopped = m_stopFly;
    // A stopped route's old track was already turned ash and retired by ClearLine.
    if (!wasStopped) {
        SetLineMaterial(offsetLine, TRACK_ASH);
        if (m_linePlaneDic[offsetLine].empty())
            DestroyLine(offsetLine);
        else
            m_lineWillDestroyDic[offsetLine] = true;
    }
    m_linePlaneDic[_line].clear();
    m_lineWillDestroyDic[_line] = false;
    if (wasStopped) {
        m_stopFly = false;
        // If a plane from before the stop is still in the air, CreatePlane refuses, and
        // RemovePlane later uses this value to send the next one from start to finish.
        isForward = true;
        CreatePlane(true);
    }
}

void LineProxy::ClearLine(int airportIndex) {
    // Only the airport number is compared, so it must belong to this route's own area.
    const bool touches = (m_startAirport && m_startAirport->airportIndex == airportIndex) ||
                         (m_finishAirport && m_finishAirport->airportIndex == airportIndex);
    if (!touches) return;
    // Set before DestroyLine sends RefreshIncome, so GetIncome already returns 0 by then.
    m_stopFly = true;
    m_lineWillDestroyDic[m_line] = true;
    SetLineMaterial(m_line, TRACK_ASH);
    // A plane still over the track lands and pays; its removal takes the track.
    if (m_linePlaneDic[m_line].empty()) DestroyLine(m_line);
}

void LineProxy::ChangeToRed(engine::Transform* offsetLine) {
    // A track waiting for removal stays ash. For a line not yet known, the indexing adds a false
    // entry, which the timer's find relies on.
    if (m_lineWillDestroyDic[offsetLine]) return;
    SetLineMaterial(offsetLine, TRACK_RED);
    // Each crash has its own timer; each one resets the colour when it fires.
    delayChange = engine::DelayedCall(
        RED_TIME,
        [this, offsetLine] {
            auto it = m_lineWillDestroyDic.find(offsetLine);
            // The flag is read when the timer fires: a track retired during the red period turns
            // ash, not blue.
            if (it != m_lineWillDestroyDic.end()) SetLineMaterial(offsetLine, it->second ? TRACK_ASH : TRACK_BLUE);
        },
        false, AliveToken());
}
