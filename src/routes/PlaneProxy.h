// One flying plane of a route: grows in at the start of its path, flies it
// point by point at a constant speed, lands within 6 units of its destination
// (or at the end of its path, whichever comes first) and hands its payout to
// the route. Away from its airports it crashes into planes of other routes:
// both are lost unpaid, under a skull and a blast.
#pragma once
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tweener.h"

class LineProxy;

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

class PlaneProxy : public engine::Component {
    AR_COMPONENT(PlaneProxy)
public:
    // World units per second.
    static constexpr float moveSpeed = 2.5f;
    // Landing starts this close to the destination.
    static constexpr float LAND_DISTANCE = 6.0f;
    // The landing lasts this long; the route's next plane leaves as it ends.
    static constexpr float LANDING_TIME = 1.0f;
    // The collider comes on this far from the origin.
    static constexpr float START_DISTANCE = 5.0f;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::GameObject* other) override;

    // One take-off: the route, a copy of its path, what the flight pays and
    // its direction (true: start airport to finish airport).
    void SetData(LineProxy* _lineProxy, const std::vector<engine::Vector3>& _points, double _gain, float _exp,
                 bool _isS2F);
    // Lost in a crash: no payout, the route sends its next plane at once.
    void RemovePlane();
    // Has the route flash this plane's line object red.
    void ChangeToRed();

    LineProxy* lineProxy() const { return m_lineProxy.Get(); }
    bool isS2F() const { return m_isS2F; }
    bool isDestroy() const { return m_isDestroy; }
    bool isDowning() const { return m_isDowning; }
    bool isStarting() const { return m_isStarting; }
    double gain = 0.0;
    float exp = 0.0f;
    // The route's line object at take-off.
    engine::Transform* offsetLine = nullptr;
    // World positions of the destination and the origin airport.
    engine::Vector3 targetPoint;
    engine::Vector3 startPoint;
    // Last measured distance to the destination or the origin.
    float dis = 0.0f;

private:
    void StartFly();
    void FollowRoad();
    void FinishFly();
    void Recycle();
    void CreateLose();
    void SetCollider(bool on);

    engine::Ref<LineProxy> m_lineProxy;
    bool m_hasRoute = false;
    bool m_isS2F = true;
    bool m_isDestroy = false;
    // Sideways offset of the loss label of a crash (world x).
    float m_loseShift = 0.0f;
    bool m_isDowning = false;
    // The plane has flown its whole path: it lands even if the path ended
    // farther than LAND_DISTANCE from the destination.
    bool m_pathDone = false;
    bool m_isStarting = false;
    engine::Collider* col = nullptr;
    engine::Transform* planeModel = nullptr;
    int curIndex = 0;
    engine::Tweener rotateTweener;
    std::vector<engine::Vector3> points;
    // Path length flown to points[curIndex], and the game time of take-off:
    // each leg is timed from take-off so that frame rounding at the points
    // does not add up along a long path.
    float m_flownLength = 0.0f;
    double m_takeOffTime = 0.0;
};
