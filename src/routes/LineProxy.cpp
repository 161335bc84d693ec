#include "routes/LineProxy.h"

#include <utility>

#include "core/Send.h"
#include "platform/scene/Transform.h"
#include "world/AirportInfo.h"

LineProxy::LineProxy(std::vector<engine::Vector3> _points, AirportInfo* _startAirport, AirportInfo* _finishAirport,
                     engine::Transform* _line)
    : points(std::move(_points)), isForward(true), m_startAirport(_startAirport), m_finishAirport(_finishAirport),
      m_line(_line) {
    if (_startAirport) {
        areaIndex = _startAirport->areaIndex;
        startIndex = _startAirport->airportIndex;
    }
    if (_finishAirport) finishIndex = _finishAirport->airportIndex;
    if (_line) {
        for (int i = 0; i < _line->childCount(); ++i) {
            const engine::Transform* dot = _line->GetChild(i);
            dotPosList.push_back(dot->position());
            dotEulerList.push_back(dot->eulerAngles());
        }
    }
}

void LineProxy::RebuildLine(AirportInfo* _startAirport, AirportInfo* _finishAirport) {
    m_startAirport = _startAirport;
    m_finishAirport = _finishAirport;
}

float LineProxy::GetLength() const {
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) length += engine::Vector3::Distance(points[i - 1], points[i]);
    return length;
}

double LineProxy::GetIncome() const {
    if (m_stopFly || !m_startAirport || !m_finishAirport) return 0.0;
    const float legTime = GetLength() / PLANE_SPEED;
    // A path without length (a swipe too short to leave two points) cannot
    // be flown; it must not report an infinite income.
    if (!(legTime > 0.0f)) return 0.0;
    return (m_startAirport->GetGain() + m_finishAirport->GetGain()) / static_cast<double>(legTime);
}

void LineProxy::ClearLine(int airportIndex) {
    const bool touches = (m_startAirport && m_startAirport->airportIndex == airportIndex) ||
                         (m_finishAirport && m_finishAirport->airportIndex == airportIndex);
    if (!touches) return;
    m_stopFly = true;
    // With no plane of the route in the air the track goes at once and the
    // world drops the route's income now. (Once planes fly, one still over
    // the track lands first and its removal does this.)
    Send::SendMsg(SendType::RefreshIncome);
}
