// A follower walking behind a leader along the path the leader took: it
// records the leader's positions (shifted sideways into its lane) every
// `recordGap` units and walks them point by point, holding back `stopCount`
// points and running to catch up when it falls far behind.
#pragma once
#include <deque>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tweener.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class FollowProxy : public engine::Component {
    AR_COMPONENT(FollowProxy)
public:
    // Follows `_followTarget` as the `_index`-th follower: `columns` lanes
    // side by side, each row further back holding back more points.
    void SetFollow(int _index, engine::Transform* _followTarget);
    // A new leader and place in the line; the lane and its offset stay.
    void RefreshFollow(int newIndex, engine::Transform* newFollowTF);
    void CloseFollow();
    // Replaces the first recorded point (the next one walked to).
    void ResetFirst(const engine::Vector3& point);

    // Far enough behind to run rather than walk.
    bool Running() const;
    bool Moving() const { return moving_; }
    engine::Transform* followTarget() const;
    const std::deque<engine::Vector3>& posList() const { return posList_; }

    void LateUpdate() override;
    // "recordGap", "columns", "PerStopCount", "WalkSpeed", "RunSpeed".
    void LoadFields(const nlohmann::json& fields) override;

    float recordGap = 0.2f;
    int stopCount = 0;
    int columns = 1;
    float WalkSpeed = 3.0f;
    float RunSpeed = 5.0f;
    float curSpeed = 0.0f;
    float StartRunCount = 0.0f;
    int PerStopCount = 3;
    int index = 0;
    float offset = 0.0f;
    engine::Tweener rotateTweener;

private:
    void SetCounts(int _index);
    void SetMoving(bool on);

    // The leader is another scene object; its liveness is checked through its object.
    engine::Ref<engine::GameObject> followTargetGO_;
    std::deque<engine::Vector3> posList_;
    bool moving_ = false;
};
