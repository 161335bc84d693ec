/*
 * A press decides once whether the gesture draws, and canDraw carries that decision through the
 * drag to the release; while it is false, the gesture is posted to others. A drawing is held
 * twice: posList is the path to fly and the children of line are its visible dots. Both OnCtrlUp
 * and DrawRoute feed RecordPoint and end in Release. Release leaves through HandOver when a route
 * takes the drawing or through ClearPos when it is dropped, so the next drawing begins with an
 * empty posList and a null line.
 */
#include "routes/PlayerMgr.h"

#include <memory>

#include "core/ObjectPool.h"
#include "core/Send.h"
#include "core/SendType.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "progression/GuideMgr.h"
#include "routes/LineProxy.h"
#include "ui/MsgTipWindow.h"
#include "ui/WindowMgr.h"
#include "view/AirportView.h"
#include "view/CameraMgr.h"
#include "view/WorldViewMgr.h"
#include "world/AirportInfo.h"
#include "world/WorldMgr.h"

using engine::GameObject;
using engine::Input;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr const char* AIRPORT = "Airport";
constexpr const char* MAP = "Map";
// The tutorial's first two steps (buy an airport, switch the view) keep the
// pointer to themselves.
constexpr int FIRST_DRAWING_STEP = 2;
}  // namespace

void PlayerMgr::OnUpdate() {
    // A stack of windows over the map: the pointer belongs to them.
    if (WindowMgr::Instance().openList.size() > 2) return;
    const Vector3 m = Input::mousePosition();
    const Vector2 pos{m.x, m.y};
    // The press is handled before the drag of the same frame, so canDraw is settled by the time
    // OnCtrlDrag reads it.
    if (Input::GetMouseButtonDown(0)) OnCtrlDown(pos);
    if (Input::GetMouseButton(0)) OnCtrlDrag(pos);
    if (Input::GetMouseButtonUp(0)) OnCtrlUp(pos);
}

// The mask keeps colliders on other layers from blocking the ray. A missing camera or a miss gives
// null and leaves `point` unwritten, so callers test the result before they use the point.
GameObject* PlayerMgr::RaycastLayer(Vector2 screen, const char* layer, Vector3* point) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return nullptr;
    const engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0.0f});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, engine::Layers::GetMask({layer}), RAY_DISTANCE, &hit)) return nullptr;
    if (point) *point = hit.point;
    return hit.gameObject();
}

void PlayerMgr::OnCtrlDown(Vector2 pos) {
    // During these steps the press is dropped altogether: it starts no drawing and is not posted
    // as CtrlDown either.
    if (GuideMgr::Instance().GuideIndex() < FIRST_DRAWING_STEP) return;
    if (CameraMgr::Instance().viewType() == ViewType::Line) {
        GameObject* hit = RaycastLayer(pos, AIRPORT, nullptr);
        if (hit && hit->CompareTag(AIRPORT)) {
            canDraw = true;
            startAirport = hit;
            GameObject* lineGo = ObjectPool::Instance().Get("Line");
            line = lineGo ? &lineGo->transform() : nullptr;
        }
    }
    if (!canDraw) Send::Post(SendType::CtrlDown, pos);
}

void PlayerMgr::OnCtrlDrag(Vector2 pos) {
    if (!canDraw) {
        Send::Post(SendType::CtrlDrag, pos);
        return;
    }
    Vector3 p;
    GameObject* hit = RaycastLayer(pos, MAP, &p);
    if (!hit || !hit->CompareTag(MAP)) return;
    RecordPoint(p);
}

// The path and the dots are spaced by separate tests, each against its own last entry. With dotDis
// at 1.2, pointer positions at 0, 1.0 and 1.3 along a line record 0 and 1.3: 1.0 is too near to 0,
// and 1.3 is still measured from 0.
void PlayerMgr::RecordPoint(Vector3 p) {
    if (posList.empty() || Vector3::Distance(p, posList.back()) > dotDis) posList.push_back(p);
    // Without a line object the path is still recorded and can become a route; it just has no
    // dots.
    if (!line) return;
    if (line->childCount() == 0) {
        // The first dot has no earlier one to face, so it turns to the start airport. If that is
        // gone, it is given its own position, which PlaceDot takes as no turn.
        if (GameObject* start = startAirport.Get()) PlaceDot(p, start->transform().position());
        else PlaceDot(p, p);
        return;
    }
    // The last child is taken as the newest dot, so the children of line must stay in path order.
    const Vector3 last = line->GetChild(line->childCount() - 1)->position();
    if (Vector3::Distance(p, last) > dotDis) PlaceDot(p, last);
}

void PlayerMgr::PlaceDot(Vector3 p, Vector3 faceTo) {
    GameObject* dot = ObjectPool::Instance().Get("Dot", line);
    if (!dot) return;
    dot->transform().SetPosition(p);
    // Facing along the ground only: the dash stays flat on the map.
    const Vector3 to{faceTo.x, p.y, faceTo.z};
    // A dot that would face its own position has no direction, so it keeps the rotation it came
    // with.
    if (Vector3::Distance(to, p) > 1e-5f) dot->transform().LookAt(to);
}

void PlayerMgr::OnCtrlUp(Vector2 pos) {
    if (!canDraw) {
        Send::Post(SendType::CtrlUp, pos);
        return;
    }
    // The release frame moves the pointer too: a quick flick covers much of
    // its way in that last frame.
    OnCtrlDrag(pos);
    // Cleared only after that last drag step, which would otherwise be posted as CtrlDrag, and
    // before the early return below, so a failed release ends the drawing too.
    canDraw = false;
    GameObject* hit = RaycastLayer(pos, AIRPORT, nullptr);
    if (!hit || !hit->CompareTag(AIRPORT)) {
        ClearPos();
        return;
    }
    finishAirport = hit;
    const WorldViewMgr& views = WorldViewMgr::Instance();
    Release(views.GetAirportByGO(startAirport.Get()), views.GetAirportByGO(hit));
}

// Refuses a null airport, a release over the starting airport and a pair from different areas
// without a message; only a locked airport shows the tip. Each refusal recycles the drawing.
bool PlayerMgr::Release(AirportInfo* start, AirportInfo* finish) {
    const WorldViewMgr& views = WorldViewMgr::Instance();
    if (!start || !finish || start == finish || start->areaIndex != finish->areaIndex) {
        ClearPos();
        return false;
    }
    if (start->State() == UnlockState::WaitToUnlock || finish->State() == UnlockState::WaitToUnlock) {
        MsgTipWindow::Show(NOT_UNLOCKED_TIP);
        ClearPos();
        return false;
    }
    // The path always reaches its destination, where the plane lands, however
    // far short of it the last recorded point fell.
    if (const engine::Transform* landing = views.GetAirportPointByIndex(finish->areaIndex, finish->airportIndex))
        ReachDestination(landing->position());
    // A flick that recorded a single point has no length to fly.
    if (posList.size() < 2) {
        // One recorded point 1.0 from the landing point stays alone and is dropped here; one 5.0
        // away has gained the landing point as its second and passes.
        ClearPos();
        return false;
    }
    bool isSameDir = true;
    if (LineProxy* existing = WorldMgr::Instance().GetLineByAirports(start->areaIndex, start->airportIndex,
                                                                       finish->airportIndex, isSameDir)) {
        // The route must receive posList and line before HandOver, which empties the one and
        // forgets the other.
        existing->SetLineChange(posList, line, isSameDir);
        HandOver();
        // The new path is written at once, as a new route is.
        if (AreaInfo* area = WorldMgr::Instance().GetArea(start->areaIndex)) area->SaveGame();
        Send::Post(SendType::RefreshIncome);
        return true;
    }
    auto route = std::make_unique<LineProxy>(posList, start, finish, line);
    const int areaIndex = start->areaIndex;
    HandOver();
    // Ownership leaves with the message: after release() nothing here frees the route.
    Send::Post(SendType::AddLine, areaIndex, route.release());
    return true;
}

// Points go through the same spacing as a drag, so those too close together are thinned out.
// canDraw stays false throughout. A null start is refused at once, a null finish only in Release,
// which then recycles the dots already laid.
bool PlayerMgr::DrawRoute(AirportInfo* start, AirportInfo* finish, const std::vector<Vector3>& mapPoints) {
    if (canDraw || !start) return false;  // a drawing of the pointer's own is under way
    ClearPos();
    if (AirportView* view = WorldViewMgr::Instance().GetAirportView(start->airportIndex)) startAirport = view->itemGO;
    GameObject* lineGo = ObjectPool::Instance().Get("Line");
    line = lineGo ? &lineGo->transform() : nullptr;
    for (const Vector3& p : mapPoints) RecordPoint(p);
    if (AirportView* view = finish ? WorldViewMgr::Instance().GetAirportView(finish->airportIndex) : nullptr)
        finishAirport = view->itemGO;
    return Release(start, finish);
}

// The gap is closed by one straight leg with a single dot at its end, however long it is. A last
// point within dotDis is left as the end of the path.
void PlayerMgr::ReachDestination(Vector3 landing) {
    if (!posList.empty() && Vector3::Distance(landing, posList.back()) <= dotDis) return;
    posList.push_back(landing);
    if (!line) return;
    if (line->childCount() == 0) PlaceDot(landing, landing);
    else PlaceDot(landing, line->GetChild(line->childCount() - 1)->position());
}

void PlayerMgr::HandOver() {
    startAirport = nullptr;
    posList.clear();
    line = nullptr;
}

void PlayerMgr::ClearPos() {
    startAirport = nullptr;
    posList.clear();
    if (!line) return;
    ObjectPool& pool = ObjectPool::Instance();
    // Counting down keeps the remaining indexes valid as dots leave the line. The dots go first: a
    // pooled line that still had children would fail the childCount() == 0 test for the first dot
    // of its next drawing.
    for (int k = line->childCount() - 1; k >= 0; --k) pool.Recycle(line->GetChild(k)->gameObject(), true);
    // The empty line object is pooled too, so abandoned drawings leave nothing behind.
    pool.Recycle(line->gameObject(), true);
    line = nullptr;
}
