/*
 * Moves the main camera towards one wanted position: a drag, a followed object or a finished glide
 * writes targetPos, and the per-frame update eases the camera there. While a glide tween is held,
 * that easing stands aside so that the two do not both write the position. Zooming runs apart from
 * this as short size tweens, whose endings also switch interface layers. Input arrives as
 * broadcast messages, registered in Init and taken back in Clear, and dragging and zooming wait
 * for a tutorial step.
 */
#include "view/CameraMgr.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiPlacement.h"

#include <cmath>
#include <string>

#include "core/ObjectPool.h"
#include "core/Send.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "progression/GuideMgr.h"
#include "world/WorldMgr.h"

using engine::Vector2;
using engine::Vector3;

std::string_view EnumName(ViewType v) { return v == ViewType::Line ? "Line" : "Upgrade"; }

namespace {

constexpr int GUIDE_CAMERA_STEP = 3;  // the tutorial step that teaches the camera
constexpr float GLIDE_TIME = 1.0f;

int Guide() { return GuideMgr::Instance().GuideIndex(); }

const engine::GameObject* LevelPrefab() {
    const engine::GameObject* level = engine::Resources::LoadPrefab("Prefab/Level");
    if (!level) engine::Log::Warning("Failed Load_Prefab from Prefab/Level");
    return level;
}

// Reads the position from the prefab itself, so no spawned level is needed. A missing prefab or
// child is logged and gives an empty result.
std::optional<Vector3> LevelChildPosition(const std::string& path) {
    const engine::GameObject* level = LevelPrefab();
    if (!level) return std::nullopt;
    const engine::GameObject* go = level->Find(path);
    if (!go) {
        engine::Log::Warning("Prefab/Level has no " + path);
        return std::nullopt;
    }
    return go->transform().position();
}

}  // namespace

std::optional<Vector3> CameraMgr::LevelNewLinePoint() {
    if (!WorldMgr::HasInstance()) return std::nullopt;
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList()) {
        const auto& airports = area->AirportList();
        for (size_t i = 0; i < airports.size(); ++i) {
            if (airports[i]->State() != UnlockState::WaitToUnlock) continue;
            // The first waiting airport decides: if its child is missing, the result is empty and
            // no later airport is tried. Points are numbered from 1, so i = 0 in area 2 becomes
            // AreaRoot/Area2/PointRoot/Point1.
            return LevelChildPosition("AreaRoot/Area" + std::to_string(index) + "/PointRoot/Point" +
                                      std::to_string(i + 1));
        }
    }
    return std::nullopt;
}

std::optional<Vector3> CameraMgr::LevelNextAreaPoint() {
    if (!WorldMgr::HasInstance()) return std::nullopt;
    for (const auto& [index, area] : WorldMgr::Instance().AreaInfoList())
        if (area->State() == UnlockState::WaitToUnlock)
            return LevelChildPosition("AreaRoot/Area" + std::to_string(index) + "/AreaUI");
    return std::nullopt;
}

// One table serves both Init and Clear, so both build their callbacks from the same type, method
// and slot. Slots follow the table order from 1: CtrlDown gets 1 and LookAtNewLine gets 6. A
// handler added here is registered and unregistered without further changes.
void CameraMgr::ForEachHandler(const std::function<void(SendType, Method, int)>& fn) {
    struct Handler {
        SendType type;
        Method method;
    };
    static constexpr Handler handlers[] = {
        {SendType::CtrlDown, &CameraMgr::OnCtrlDown},
        {SendType::CtrlDrag, &CameraMgr::OnCtrlDrag},
        {SendType::CtrlUp, &CameraMgr::OnCtrlUp},
        {SendType::KillCameraMove, &CameraMgr::OnKillCameraMove},
        {SendType::ChangeView, &CameraMgr::OnChangeView},
        {SendType::LookAtNewLine, &CameraMgr::OnLookAtNewLine},
    };
    int slot = 0;
    for (const Handler& h : handlers) fn(h.type, h.method, ++slot);
}

void CameraMgr::Init() {
    // Fills in a finder just where none is set, so one installed before this call is kept.
    if (!newLinePoint) newLinePoint = &CameraMgr::LevelNewLinePoint;
    if (!nextAreaPoint) nextAreaPoint = &CameraMgr::LevelNextAreaPoint;
    camera_ = engine::Camera::main();
    if (engine::Camera* cam = camera_.Get()) {
        const engine::Transform& t = cam->transform();
        targetPos = t.position();
        // From the point where the view axis meets the ground (height 0) up to the camera.
        const Vector3 fwd = t.forward();
        // Scales the view direction until its vertical part equals the camera's height. At height
        // 40 with forward (0, -0.8, 0.6) the factor is -50 and cameraDir becomes (0, 40, -30). A
        // level view never meets the ground, so the guard avoids dividing by almost zero and
        // leaves cameraDir unchanged.
        if (std::fabs(fwd.y) > 1e-6f) cameraDir = fwd * (t.position().y / fwd.y);
    }
    // Has to come before RefreshView, so that the layers and the posted message match the starting
    // view.
    if (Guide() == GUIDE_CAMERA_STEP) viewType_ = ViewType::Line;
    RefreshView();
    ForEachHandler([this](SendType type, Method method, int slot) {
        Send::RegisterMsg(type, BroadcastCallBack::Of(this, method, slot));
    });
}

void CameraMgr::Clear() {
    ForEachHandler([this](SendType type, Method method, int slot) {
        Send::UnregisterMsg(type, BroadcastCallBack::Of(this, method, slot));
    });
}

void CameraMgr::SetLayer(std::string_view name, bool on) {
    engine::Camera* cam = camera_.Get();
    if (!cam) return;
    const uint32_t bit = engine::Layers::GetMask({name});
    // Touches just this layer's bit, so zooming and view changes can switch their own layers
    // without disturbing each other's.
    cam->cullingMask = on ? (cam->cullingMask | bit) : (cam->cullingMask & ~bit);
}

// Applies viewType_ as it stands, so callers change the field first. The two layers exclude each
// other, and the message carries the same flag to the airport UI.
void CameraMgr::RefreshView() {
    const bool upgrade = viewType_ == ViewType::Upgrade;
    SetLayer("UpgradeUI", upgrade);
    SetLayer("Line", !upgrade);
    Send::Post(SendType::EnableAirportUI, upgrade);
}

void CameraMgr::Update() {
    engine::Camera* cam = camera_.Get();
    const float dt = engine::Time::deltaTime;
    // A held glide owns the camera's position; easing at the same time would pull against it.
    if (cam && !tweener_) {
        // Recomputed each frame, so a followed object overrides what a drag wrote. Adding
        // cameraDir puts the object on the view axis.
        if (engine::GameObject* target = targetTr_.Get()) targetPos = target->transform().position() + cameraDir;
        engine::Transform& t = cam->transform();
        const Vector3 p = t.position();
        // Each axis keeps its own velocity between frames, which the smoothing needs to carry on
        // its motion evenly.
        t.SetPosition({engine::Mathf::SmoothDamp(p.x, targetPos.x, velocity.x, smoothTime, dt),
                       engine::Mathf::SmoothDamp(p.y, targetPos.y, velocity.y, smoothTime, dt),
                       engine::Mathf::SmoothDamp(p.z, targetPos.z, velocity.z, smoothTime, dt)});
    }
    checkNewTimer += dt;
    // Runs every half second by default and not each frame, because the default finder walks the
    // areas and their airports. The timer restarts from zero, so any overshoot is dropped.
    if (checkNewTimer >= checkNewDuration) {
        checkNewTimer = 0.0f;
        if (newLinePoint && newLinePoint()) Send::SendMsg(SendType::RefreshNewButton);
    }
    // The camera step itself is included, since a zoom made during it is what sends NextGuide.
    if (Guide() >= GUIDE_CAMERA_STEP) {
        CheckPinch();
        // The wheel over a window or a button scrolls that, never the map behind it.
        // (Asked only when the wheel turned: the hit test walks every canvas.)
        if (wheelZoom && engine::Input::GetAxis("Mouse ScrollWheel") != 0.0f &&
            !OverScreenUI(engine::Input::mousePosition().xy()))
            ScaleViewPC();
    }
}

bool CameraMgr::OverScreenUI(Vector2 screenPos) {
    // The panels over airports and areas are part of the map: they zoom with it.
    const engine::GameObject* hit = engine::EventSystem::HitTest(screenPos);
    // The root canvas decides, not the object that was hit: a hit under a canvas of another render
    // mode counts as map, and so does no hit at all.
    const engine::Canvas* canvas = hit ? engine::ui::RootCanvasOf(*hit) : nullptr;
    return canvas && canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay;
}

void CameraMgr::CheckPinch() {
    if (engine::Input::touchCount() < 2) return;
    const engine::Touch& t0 = engine::Input::GetTouch(0);
    const engine::Touch& t1 = engine::Input::GetTouch(1);
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::TouchPhase ph = engine::Input::GetTouch(i).phase;
        if (ph == engine::TouchPhase::Began || ph == engine::TouchPhase::Ended ||
            ph == engine::TouchPhase::Canceled) {
            // A finger landing or lifting can change which fingers are at index 0 and 1, so the
            // reference pair is renewed and this frame does not zoom.
            lastTouch1 = t0;
            lastTouch2 = t1;
            return;
        }
    }
    // Fingers on a window (or a button) pinch that, not the map behind it.
    if (OverScreenUI((t0.position + t1.position) * 0.5f)) return;
    // The reference pair stays as it was when the pinch began, so a held pinch
    // keeps zooming one step per frame.
    const float d0 = (lastTouch1.position - lastTouch2.position).Magnitude();
    const float d1 = (t0.position - t1.position).Magnitude();
    // Fingers closer together than the reference zoom out: 300 pixels then and 200 now give 100,
    // so add is true. Spread to 400 they give -100 and zoom in.
    ChangeOrthSize(d0 - d1 > 0.0f);
}

void CameraMgr::ScaleViewPC() {
    const float wheel = engine::Input::GetAxis("Mouse ScrollWheel");
    if (wheel != 0.0f) ChangeOrthSize(wheel < 0.0f);
}

void CameraMgr::ChangeOrthSize(bool add) {
    if (orthoTweener_) return;
    if (Guide() == GUIDE_CAMERA_STEP) Send::SendMsg(SendType::NextGuide);
    engine::Camera* cam = camera_.Get();
    if (!cam) return;
    // Sizes stay within 30 to 80 in steps of 10, so a step out from 75 ends at 80 and not at 85.
    // The step counts from the size the camera has right now, even halfway through an earlier
    // tween.
    const float size = engine::Mathf::Clamp(
        cam->orthographicSize + (add ? CAMERA_ORTHSIZE_SPEED : -CAMERA_ORTHSIZE_SPEED), CAMERA_MIN_ORTHSIZE,
        CAMERA_MAX_ORTHSIZE);
    // Not kept in orthoTweener_: only the glide's zoom blocks further steps.
    engine::DOOrthoSize(*cam, size, CAMERA_CHANGE_TIME).OnComplete([this] {
        engine::Camera* c = camera_.Get();
        if (!c) return;
        // Fully zoomed out shows the area panels; any closer shows the gain numbers.
        const bool widest = c->orthographicSize >= CAMERA_MAX_ORTHSIZE;
        SetLayer("AreaUI", widest);
        SetLayer("GainUI", !widest);
    });
}

void CameraMgr::SetCameraLookPos(Vector3 pos, bool isArea, std::function<void()> action) {
    engine::Camera* cam = camera_.Get();
    // Without a camera there is no glide, and `action` is not called.
    if (!cam) return;
    // Holding the tween in tweener_ is what pauses the easing in Update and makes OnCtrlDrag
    // ignore the pointer.
    tweener_ = engine::DOMove(cam->transform(), pos + lookOffset, GLIDE_TIME)
                   .OnComplete([this, pos, isArea, action = std::move(action)] {
                       // Written before the tween is released, so that the easing resumes from the
                       // new place and does not pull back to the old target. For an area the
                       // offset differs from the glide's, so the camera then eases on from height
                       // 44.2 to 28.7 above `pos`.
                       targetPos = pos + (isArea ? lookAreaUIOffset : lookOffset);
                       tweener_.reset();
                       if (action) action();
                   });
}

void CameraMgr::LookAtTarget(engine::Transform* target, float cameraSize) {
    // Null ends the following and leaves targetPos at its last value; the size tween below still
    // runs.
    targetTr_ = target ? target->gameObject() : nullptr;
    if (engine::Camera* cam = camera_.Get()) engine::DOOrthoSize(*cam, cameraSize, CAMERA_CHANGE_TIME);
}

bool CameraMgr::CheckInCamera(const engine::Transform* target) const {
    const engine::Camera* cam = camera_.Get();
    if (!cam || !target) return false;
    // Viewport x and y run from 0 to 1 across the screen, and z is the distance in front of the
    // camera, so a negative z means the target is behind it.
    const Vector3 vp = cam->WorldToViewportPoint(target->position());
    return vp.x >= 0.0f && vp.x <= 1.0f && vp.y >= 0.0f && vp.y <= 1.0f && vp.z >= 0.0f &&
           vp.z <= cam->farClipPlane;
}

void CameraMgr::PlayUpgradeEffect(Vector3 pos) {
    if (!psUpgrade_) {
        engine::Camera* cam = camera_.Get();
        engine::Transform* parent = cam ? &cam->transform() : nullptr;
        engine::GameObject* go =
            ObjectPool::Instance().Get(std::string_view("Particle"), std::string_view("Effect_Upgrade"), parent);
        if (!go) return;
        go->transform().SetPosition(pos);
        psUpgrade_ = go;
    }
    engine::GameObject* go = psUpgrade_.Get();
    go->SetActive(true);
    if (auto* ps = go->GetComponent<engine::ParticleSystem>()) ps->Play();
}

void CameraMgr::OnCtrlDown(MsgArgs args) {
    downPoint = ArgAt(args, 0).As<Vector2>();
    // Drags are measured from this pair of points and not from the previous drag message, so small
    // errors do not add up over a long drag.
    lastPos = targetPos;
}

void CameraMgr::OnCtrlDrag(MsgArgs args) {
    const Vector2 p = ArgAt(args, 0).As<Vector2>();
    if (Guide() < GUIDE_CAMERA_STEP || engine::Input::touchCount() > 1 || tweener_) return;
    // Ignores the slight movement of a tap, which would otherwise shift the map.
    if ((p - downPoint).Magnitude() < 0.1f) return;
    engine::Camera* cam = camera_.Get();
    if (!cam) return;
    // A drag across the whole screen moves moveMul units at the widest zoom,
    // proportionally less closer in; the map follows the finger.
    const float k = moveMul * cam->orthographicSize / CAMERA_MAX_ORTHSIZE;
    // At size 40, k is 75 * 40 / 80 = 37.5, so dragging right across half the screen lowers x by
    // 18.75. The sign is negative because the camera has to move against the finger for the map to
    // go with it.
    targetPos.x = lastPos.x - k * (p.x - downPoint.x) / static_cast<float>(engine::Screen::width);
    targetPos.z = lastPos.z - k * (p.y - downPoint.y) / static_cast<float>(engine::Screen::height);
    targetPos.y = lastPos.y;
    // Limits the target and not the camera, which still eases up to the edge.
    targetPos.x = engine::Mathf::Clamp(targetPos.x, LIMIT_POS_LEFT, LIMIT_POS_RIGHT);
    targetPos.z = engine::Mathf::Clamp(targetPos.z, LIMIT_POS_DOWN, LIMIT_POS_UP);
}

void CameraMgr::OnCtrlUp(MsgArgs) {}

void CameraMgr::OnKillCameraMove(MsgArgs) {
    if (tweener_) tweener_->Kill();
    if (orthoTweener_) orthoTweener_->Kill();
    // Killing alone is not enough: a value left in tweener_ would keep easing and drags blocked,
    // and one left in orthoTweener_ would block zoom steps.
    tweener_.reset();
    orthoTweener_.reset();
}

void CameraMgr::OnChangeView(MsgArgs) {
    viewType_ = viewType_ == ViewType::Upgrade ? ViewType::Line : ViewType::Upgrade;
    RefreshView();
}

// An airport to buy goes before an area, and with neither nothing changes, not even the view.
// Otherwise the view returns to Upgrade, because Line hides the panels.
void CameraMgr::OnLookAtNewLine(MsgArgs) {
    bool toArea = false;
    if (std::optional<Vector3> airport = newLinePoint ? newLinePoint() : std::nullopt) {
        SetCameraLookPos(*airport, false);
    } else if (std::optional<Vector3> area = nextAreaPoint ? nextAreaPoint() : std::nullopt) {
        SetCameraLookPos(*area, true);
        toArea = true;
    } else {
        return;
    }
    if (viewType_ == ViewType::Line) {
        viewType_ = ViewType::Upgrade;
        RefreshView();
    }
    engine::Camera* cam = camera_.Get();
    if (!cam) return;
    // Zoomed in on what it glided to, the camera shows that thing's buy
    // button: an airport's panel with the area panels (drawn over the whole
    // area when zoomed out) put away, or the area's own panel.
    orthoTweener_ = engine::DOOrthoSize(*cam, CAMERA_MIN_ORTHSIZE, CAMERA_CHANGE_TIME).OnComplete([this, toArea] {
        orthoTweener_.reset();
        SetLayer("AreaUI", toArea);
        if (!toArea) SetLayer("GainUI", true);
    });
}
