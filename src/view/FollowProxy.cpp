/*
 * Walks an object in line behind a leader by recording a trail of points and heading for the
 * oldest one. SetFollow assigns the place in line, which sets the sideways offset and how many
 * points to stay behind. Each late update drops the points already reached, records where the
 * leader is now, and then stands, walks or runs by the length of the trail.
 */
#include "view/FollowProxy.h"

#include "platform/core/Random.h"
#include "platform/json/JsonFields.h"
#include "platform/render/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

namespace {
constexpr float TURN_TIME = 0.2f;
}

void FollowProxy::SetFollow(int _index, engine::Transform* _followTarget) {
    followTargetGO_ = _followTarget ? _followTarget->gameObject() : nullptr;
    index = _index;
    SetCounts(_index);
    const int lane = columns > 0 ? _index % columns : 0;
    // Lane 0 walks in the leader's steps, lane 1 to its right, lane 2 to its
    // left, each a little off so that the line does not look drilled.
    switch (lane) {
    case 0: offset = engine::Random::Range(-0.2f, 0.2f); break;
    case 1: offset = engine::Random::Range(0.8f, 1.2f); break;
    case 2: offset = engine::Random::Range(-1.2f, -0.8f); break;
    default: break;
    }
}

// Keeps the sideways offset and the trail recorded so far, so the object moves up in line without
// jumping to another lane.
void FollowProxy::RefreshFollow(int newIndex, engine::Transform* newFollowTF) {
    followTargetGO_ = newFollowTF ? newFollowTF->gameObject() : nullptr;
    SetCounts(newIndex);
}

void FollowProxy::CloseFollow() { followTargetGO_.Reset(); }

void FollowProxy::ResetFirst(const engine::Vector3& point) {
    if (posList_.empty())
        posList_.push_back(point);
    else
        posList_.front() = point;
}

bool FollowProxy::Running() const { return StartRunCount < static_cast<float>(posList_.size()); }

engine::Transform* FollowProxy::followTarget() const {
    engine::GameObject* go = followTargetGO_.Get();
    return go ? &go->transform() : nullptr;
}

void FollowProxy::SetCounts(int _index) {
    const int row = columns > 0 ? _index / columns : _index;
    // With 3 columns and a PerStopCount of 4, index 1 is in row 0 and stands at 4 points or fewer;
    // index 5 is in row 1, stands at 8 and runs above 10. With no columns, each index is a row of
    // its own.
    stopCount = PerStopCount * (row + 1);
    StartRunCount = static_cast<float>(stopCount + 2);
}

void FollowProxy::SetMoving(bool on) {
    // The trigger is set on a change and not each frame, which would keep setting off the
    // animation again.
    if (moving_ == on) return;
    moving_ = on;
    if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>())
        anim->SetTrigger(on ? "Run" : "CatchIdle");
}

void FollowProxy::LateUpdate() {
    engine::Transform* leader = followTarget();
    if (!leader) return;
    engine::Transform& self = transform();

    // Points already reached are done with.
    while (!posList_.empty() && engine::Vector3::Distance(self.position(), posList_.front()) < recordGap)
        posList_.pop_front();

    const engine::Vector3 candidate = leader->position() + leader->right() * offset;
    if (posList_.empty()) {
        posList_.push_back(candidate);
        return;
    }
    // Spacing the points makes the trail's length a measure of distance, not of frames passed.
    if (engine::Vector3::Distance(candidate, posList_.back()) > recordGap) posList_.push_back(candidate);

    const int recorded = static_cast<int>(posList_.size());
    if (recorded <= stopCount) {
        SetMoving(false);
        return;
    }
    SetMoving(true);
    // The longer the trail, the faster the run: with a stopCount of 4 and 8 points the speed is
    // RunSpeed * 4 * 0.3, or 1.2 times RunSpeed.
    curSpeed = Running() ? RunSpeed * static_cast<float>(recorded - stopCount) * 0.3f : WalkSpeed;
    const engine::Vector3 next = posList_.front();
    self.SetPosition(engine::Vector3::MoveTowards(self.position(), next, curSpeed * engine::Time::deltaTime));
    // Each frame's turn replaces the last, so the heading eases towards
    // whichever point is next.
    rotateTweener.Kill();
    rotateTweener = engine::DOLookAt(self, next, TURN_TIME).SetEase(engine::Ease::Linear);
}

// The stop and run counts are worked out from these values in SetCounts, so values loaded after
// SetFollow do not change them until the next SetFollow or RefreshFollow.
void FollowProxy::LoadFields(const nlohmann::json& fields) {
    recordGap = engine::jsonf::Float(fields, "recordGap", recordGap);
    columns = engine::jsonf::Int(fields, "columns", columns);
    PerStopCount = engine::jsonf::Int(fields, "PerStopCount", PerStopCount);
    WalkSpeed = engine::jsonf::Float(fields, "WalkSpeed", WalkSpeed);
    RunSpeed = engine::jsonf::Float(fields, "RunSpeed", RunSpeed);
}
