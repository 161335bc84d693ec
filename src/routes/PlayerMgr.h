// Turns the pointer into routes. In the route view a press on an airport
// starts a drawing, the drag lays track dots over the map every 1.2 units,
// and the release over another airport of the same area creates that route
// (or gives an existing one its new path). Every gesture that does not draw
// goes on to the camera as CtrlDown / CtrlDrag / CtrlUp, so it pans the map.
#pragma once
#include <vector>

#include "core/Singleton.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Object.h"

class AirportInfo;

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class PlayerMgr : public Singleton<PlayerMgr> {
public:
    static constexpr float RAY_DISTANCE = 10000.0f;
    static constexpr const char* NOT_UNLOCKED_TIP = "The airport is not unlocked!";

    void Init() {}
    void InitMsg() {}
    void ClearMsg() {}

    // Once per frame, before the world's step.
    void OnUpdate();

    void OnCtrlDown(engine::Vector2 pos);
    void OnCtrlDrag(engine::Vector2 pos);
    void OnCtrlUp(engine::Vector2 pos);
    // Throws the drawing away: its dots (last first) and its line object go
    // back to the pool.
    void ClearPos();
    // A whole drawing at once, as a drag in the route view lays it: the track
    // through `mapPoints` (on the map, start side first) from `start` to
    // `finish`, released over `finish`. The same checks and the same route
    // (new or redrawn) as a release; false when the release would draw nothing.
    bool DrawRoute(AirportInfo* start, AirportInfo* finish, const std::vector<engine::Vector3>& mapPoints);

    bool canDraw = false;
    std::vector<engine::Vector3> posList;
    float dotDis = 1.2f;
    engine::Ref<engine::GameObject> startAirport;
    engine::Ref<engine::GameObject> finishAirport;
    engine::Transform* line = nullptr;

private:
    // The object of the first collider on `layer` under the screen point,
    // with the point hit.
    static engine::GameObject* RaycastLayer(engine::Vector2 screen, const char* layer, engine::Vector3* point);
    void PlaceDot(engine::Vector3 p, engine::Vector3 faceTo);
    // A point of the drawing on the map: recorded, with its dot, when it lies
    // more than `dotDis` from the last one.
    void RecordPoint(engine::Vector3 p);
    // Ends the path at the destination's landing point unless its last point
    // is already within `dotDis` of it.
    void ReachDestination(engine::Vector3 landing);
    // The drawing now belongs to a route: only our references go.
    void HandOver();
    // The release over `finish`: the route is made (or redrawn) from the
    // drawing, or the drawing is thrown away. True when a route got it.
    bool Release(AirportInfo* start, AirportInfo* finish);
};
