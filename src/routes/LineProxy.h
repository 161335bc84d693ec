// One route between two airports of an area: its saved record (path, track
// dots, the two airport numbers, the area) and the income per second it
// yields. The area owns it for the whole run and calls its per-frame step.
//
// Not here yet, and coming with the flights: taking the "Line"/"Dot" objects
// from the pool when a saved route is rebuilt, the 0.5 s first-plane timer,
// the planes shuttling back and forth and paying their destination, the
// track colours (blue, ash, red) and redrawing a connection. This class does
// not launch anything; a new or rebuilt route stands still until then.
#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

class AirportInfo;

namespace engine {
class Transform;
}

class LineProxy : public engine::Component {
    AR_COMPONENT(LineProxy)
public:
    // Planes fly this many world units per second; a leg takes length / speed.
    static constexpr float PLANE_SPEED = 2.5f;

    // A record read back from the save: every run-time field empty.
    LineProxy() = default;
    // A newly drawn route: `_points` from the start airport's side to the
    // finish's; the dots are read from the children of `_line` (may be null).
    LineProxy(std::vector<engine::Vector3> _points, AirportInfo* _startAirport, AirportInfo* _finishAirport,
              engine::Transform* _line);

    // Brings a saved record back: attaches its two airports.
    void RebuildLine(AirportInfo* _startAirport, AirportInfo* _finishAirport);

    // Both destinations' gains per leg time; 0 when stopped or when the path
    // has no length.
    double GetIncome() const;
    // Sum of the distances between consecutive points.
    float GetLength() const;

    // Stops the route when it touches that airport; the world's income is
    // recomputed at once.
    void ClearLine(int airportIndex);

    // Routes have no per-frame work; the area calls this every frame.
    void Update() override {}

    AirportInfo* startAirport() const { return m_startAirport; }
    AirportInfo* finishAirport() const { return m_finishAirport; }
    engine::Transform* line() const { return m_line; }
    bool stopFly() const { return m_stopFly; }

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
    AirportInfo* m_startAirport = nullptr;
    AirportInfo* m_finishAirport = nullptr;
    engine::Transform* m_line = nullptr;
    bool m_stopFly = false;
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
