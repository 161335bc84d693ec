// One route between two airports of an area: its saved record (path, track
// dots, the two airport numbers, the area), the income per second it yields,
// and its flights: one plane at a time shuttling back and forth, each arrival
// paying the destination airport. It also recolours its track (blue, ash
// while being removed, red after a crash), takes a redrawn path and stops when
// one of its airports is cleared. The area owns it and calls its per-frame step.
#pragma once
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/JsonRecord.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/tween/RoutineRunner.h"

class AirportInfo;
class PlaneProxy;

namespace engine {
class Transform;
}

class LineProxy : public engine::Component {
    AR_COMPONENT(LineProxy)
public:

    // A record read back from the save: every run-time field empty.
    LineProxy() = default;
    // A newly drawn route: `_points` from the start airport's side to the
    // finish's; the dots are read from the children of `_line` (may be null).
    LineProxy(std::vector<engine::Vector3> _points, AirportInfo* _startAirport, AirportInfo* _finishAirport,
              engine::Transform* _line);

    // Brings a saved record back: attaches its two airports, lays its dots
    // out again from the pool and starts flying (finish to start first).
    void RebuildLine(AirportInfo* _startAirport, AirportInfo* _finishAirport);
    // The player drew this connection again; `isSameDir` is false when the
    // new drawing went from this route's finish to its start.
    void SetLineChange(std::vector<engine::Vector3> _points, engine::Transform* _line, bool isSameDir);

    // What the route earns per second: both destinations' gains per round
    // trip (RoundTripTime). 0 when stopped or when the path cannot be flown.
    double GetIncome() const;
    // The same without the timed boosts: what rewards worth seconds of
    // income pay.
    double GetUnboostedIncome() const;
    // Sum of the distances between consecutive points.
    float GetLength() const;
    // Seconds from one take-off in a direction to the next: each leg flies
    // the path at the planes' speed until it comes within landing distance
    // of its destination (or reaches the path's end), then lands, and the
    // next plane leaves as the landing ends. Timed when the path changes.
    double RoundTripTime() const;

    // Stops the route when it touches that airport. Its track goes at once
    // (and the world recomputes its income) unless a plane is still over it:
    // that one lands and pays first.
    void ClearLine(int airportIndex);

    // World position of the destination airport of a flight.
    engine::Vector3 GetAirportPoint(bool isS2F) const;
    // A plane has landed: pays the destination and sends the next plane.
    void FinishFly(engine::Transform* offsetLine, PlaneProxy* plane, bool isS2F, double gain, float exp);
    // A plane is gone (landed or crashed): the next one takes off at once.
    void RemovePlane(engine::Transform* offsetLine, PlaneProxy* plane);
    // Crash warning: that line object's dots turn red for 5 s.
    void ChangeToRed(engine::Transform* offsetLine);

    // For the scale benchmark only, never called in play: the game flies one
    // plane per route and a world has at most 50 routes, so the benchmark
    // puts more planes on existing routes to measure thousands in the air
    // through the real plane, route and collision code. The plane takes off
    // from path point `fromPoint` (counted from its origin) in the direction
    // given; when it lands or crashes, the route sends its next plane as
    // after any flight, so the number in the air stays the same.
    void LaunchExtraPlane(bool isS2F, size_t fromPoint);

    // Where the airports stand in the scene, by area and airport number; the
    // world view sets it. Without it the ends of the path stand for them.
    using AirportPointSource = std::function<engine::Transform*(int areaIndex, int airportIndex)>;
    // Routes time their flights again when the airports' places change.
    static void SetAirportPointSource(AirportPointSource source) {
        AirportPoints() = std::move(source);
        ++PointSourceChanges();
    }

    // Routes have no per-frame work; the area calls this every frame.
    void Update() override {}

    AirportInfo* startAirport() const { return m_startAirport; }
    AirportInfo* finishAirport() const { return m_finishAirport; }
    engine::Transform* line() const { return m_line; }
    bool stopFly() const { return m_stopFly; }
    bool canFly() const { return m_canFly; }
    bool isFlying() const { return m_isFlying; }
    // Planes created on each line object this route has had, still flying.
    const std::map<engine::Transform*, std::vector<PlaneProxy*>>& linePlaneDic() const { return m_linePlaneDic; }
    // True: that line object goes once its last plane is gone.
    const std::map<engine::Transform*, bool>& lineWillDestroyDic() const { return m_lineWillDestroyDic; }

    static constexpr std::string_view TRACK_BLUE = "Track_blue";
    static constexpr std::string_view TRACK_ASH = "Track_ash";
    static constexpr std::string_view TRACK_RED = "Track_Red";

    // Saved, in this order (the area's "LINE_LIST").
    std::vector<engine::Vector3> points;
    std::vector<engine::Vector3> dotPosList;
    std::vector<engine::Vector3> dotEulerList;
    int startIndex = 0;
    int finishIndex = 0;
    int areaIndex = 0;

    // Direction of the next plane: true = start to finish.
    bool isForward = false;

private:
    static AirportPointSource& AirportPoints() {
        static AirportPointSource source;
        return source;
    }
    static int& PointSourceChanges() {
        static int changes = 0;
        return changes;
    }
    // Seconds of one leg, take-off to the end of its landing.
    double LegTime(bool isS2F) const;
    // Times the round trip of the current path between the current airport points.
    void TimeRoundTrip() const;
    // Income per second of a round trip paying `gains` in all.
    double IncomeOf(double gains) const;
    void StartFly();
    void CreatePlane(bool isS2F);
    void GetGain(bool isS2F, double gain, float exp);
    void DestroyLine(engine::Transform* offsetLine);
    void ReadDots(const engine::Transform* _line, bool inOrder);
    static void SetLineMaterial(engine::Transform* _line, std::string_view material);

    AirportInfo* m_startAirport = nullptr;
    AirportInfo* m_finishAirport = nullptr;
    engine::Transform* m_line = nullptr;
    bool m_canFly = false;
    bool m_stopFly = false;
    bool m_isFlying = false;
    engine::RoutineHandle delayStart;
    engine::RoutineHandle delayChange;
    std::map<engine::Transform*, std::vector<PlaneProxy*>> m_linePlaneDic;
    std::map<engine::Transform*, bool> m_lineWillDestroyDic;
    // The round trip of the current path, and the airport points it was timed with.
    mutable double m_roundTripTime = 0.0;
    mutable int m_timedWithSource = -1;
};

AR_JSON_RECORD(LineProxy, points, dotPosList, dotEulerList, startIndex, finishIndex, areaIndex)

// A route as the save list writes it, without copying the component.
struct LineRecordRef {
    const LineProxy* line = nullptr;
};
template <::engine::jsonrec::BasicJson J>
void to_json(J& j, const LineRecordRef& r) {
    to_json(j, *r.line);
}
