// The one scene camera over the world map: pans with the pointer, zooms by
// steps (pinch, or the wheel on a desktop), glides to the next thing to buy,
// and switches the layers it draws between the upgrade and the route view.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/MsgArg.h"
#include "core/SendType.h"
#include "core/Singleton.h"
#include "platform/input/Input.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tweener.h"

namespace engine {
class Transform;
}

// Upgrade: airport panels shown, routes hidden. Line: routes shown, panels hidden.
enum class ViewType : int32_t { Upgrade = 0, Line = 1 };
std::string_view EnumName(ViewType v);

class CameraMgr : public Singleton<CameraMgr> {
public:
    static constexpr float LIMIT_POS_LEFT = -60.0f;
    static constexpr float LIMIT_POS_RIGHT = 60.0f;
    static constexpr float LIMIT_POS_DOWN = -110.0f;
    static constexpr float LIMIT_POS_UP = 25.0f;
    static constexpr float CAMERA_MIN_ORTHSIZE = 30.0f;
    static constexpr float CAMERA_MAX_ORTHSIZE = 80.0f;
    static constexpr float CAMERA_ORTHSIZE_SPEED = 10.0f;
    static constexpr float CAMERA_CHANGE_TIME = 0.25f;

    // Where the camera looks for "the next thing to buy". The world view
    // replaces these once it exists; until then they read the world model and
    // the airport points of the level prefab (see LevelNewLinePoint).
    static inline std::function<std::optional<engine::Vector3>()> newLinePoint;
    static inline std::function<std::optional<engine::Vector3>()> nextAreaPoint;
    // The first airport waiting to be bought, in area order: its point in Prefab/Level.
    static std::optional<engine::Vector3> LevelNewLinePoint();
    // The panel of the first area waiting to be bought: its AreaUI in Prefab/Level.
    static std::optional<engine::Vector3> LevelNextAreaPoint();

    // After the world (and world view): binds the main camera and listens.
    void Init();
    void Clear();
    // After every other per-frame step of the frame.
    void Update();

    // Glides to `pos` + lookOffset in 1 s, then hands over to the smoothing
    // with the airport or area offset and calls `action`.
    void SetCameraLookPos(engine::Vector3 pos, bool isArea, std::function<void()> action = {});
    // Follows `target` on the view axis from now on and tweens the size.
    void LookAtTarget(engine::Transform* target, float cameraSize);
    // Whether `target` is inside the viewport (edges included) and in depth range.
    bool CheckInCamera(const engine::Transform* target) const;
    void PlayUpgradeEffect(engine::Vector3 pos);
    // One zoom step by the mouse wheel, when it turned this frame.
    void ScaleViewPC();
    // One zoom step: out (larger size) when `add`.
    void ChangeOrthSize(bool add);

    engine::Camera* m_camera() const { return camera_.Get(); }
    const std::optional<engine::Tweener>& cameraOrthoTweener() const { return orthoTweener_; }
    bool IsGliding() const { return tweener_.has_value(); }
    ViewType viewType() const { return viewType_; }
    engine::Vector3 TargetPos() const { return targetPos; }

    // Desktop builds set this: the wheel then zooms each frame beside the
    // pinch, behind the same tutorial gate.
    bool wheelZoom = false;

    engine::Vector2 downPoint;
    float moveMul = 75.0f;
    engine::Vector3 lastPos;
    engine::Vector3 targetPos;
    engine::Vector3 velocity;
    float smoothTime = 0.2f;
    engine::Vector3 cameraDir;
    engine::Vector3 lookOffset{0.8f, 44.2f, -29.2f};
    engine::Vector3 lookAreaUIOffset{0.0f, 28.7f, -20.8f};
    float checkNewTimer = 0.0f;
    float checkNewDuration = 0.5f;

private:
    using Method = void (CameraMgr::*)(MsgArgs);
    static void ForEachHandler(const std::function<void(SendType, Method, int)>& fn);
    void RefreshView();
    void CheckPinch();
    // A window or button of the screen (not a map panel) is under the point.
    static bool OverScreenUI(engine::Vector2 screenPos);
    void SetLayer(std::string_view name, bool on);

    void OnCtrlDown(MsgArgs args);
    void OnCtrlDrag(MsgArgs args);
    void OnCtrlUp(MsgArgs args);
    void OnKillCameraMove(MsgArgs args);
    void OnChangeView(MsgArgs args);
    void OnLookAtNewLine(MsgArgs args);

    engine::Ref<engine::Camera> camera_;
    engine::Ref<engine::GameObject> targetTr_;  // the followed transform's object
    engine::Ref<engine::GameObject> psUpgrade_;
    std::optional<engine::Tweener> tweener_;
    std::optional<engine::Tweener> orthoTweener_;
    ViewType viewType_ = ViewType::Upgrade;
    engine::Touch lastTouch1;
    engine::Touch lastTouch2;
};
