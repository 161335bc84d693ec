// Plays named clips (AnimationClip) on its object: a trigger such as "Unlock"
// or "Close" starts the clip of that name, an optional default clip plays
// whenever the object is enabled (and, when it loops, resumes after any other
// clip ends: idle bob, spin).
//
// What it writes, so that the game can still move the object: position and
// rotation tracks are offsets added on top of wherever the object is (each
// frame adds only the change), scale tracks multiply the scale the object had
// when the animator first animated it. Alpha goes to every IAlphaTarget
// component on the object and its children (world renderers; a UI
// CanvasGroup can implement the interface). Disabling the animator takes its
// offsets back off, restores the scale and sets alpha to 1, as a game engine
// resets animated values when the animator goes away.
//
// Clips advance in FramePhase::AfterUpdate at order 50 on Time::deltaTime, or
// on unscaled time when unscaledTime is set. Clip events go to the object's
// IAnimationEventListener components; onClipComplete hears every one-shot clip
// that reaches its end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/InPlaceList.h"
#include "platform/core/JoinOrderList.h"
#include "platform/math/Vector3.h"
#include "platform/render/AnimationClip.h"
#include "platform/scene/Component.h"

namespace engine {

class IAlphaTarget;

class Animator : public Component {
    AR_COMPONENT(Animator)
public:
    std::string defaultClip;
    bool unscaledTime = false;
    float speed = 1.0f;
    std::function<void(std::string_view clip)> onClipComplete;

    // Replaces a clip of the same name.
    void AddClip(AnimationClip clip);
    const AnimationClip* FindClip(std::string_view name) const;
    const std::vector<AnimationClip>& clips() const { return *clips_; }

    // The clip of that name starts at the next animator step (a later trigger
    // in the same frame wins); unknown names are ignored.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Starts the clip now, at its first frame; false for an unknown name.
    bool Play(std::string_view name);
    // Holds the current pose.
    void Stop();

    // A clip is running or a trigger waits for the next step.
    bool IsPlaying() const { return playing_ || pending_ >= 0; }
    bool IsPlaying(std::string_view name) const;
    // Name of the running (or last) clip; empty before any.
    std::string_view currentClip() const;
    float clipTime() const { return time_; }

    // Advances by dt seconds (the frame step calls it with the frame time).
    void Step(float dt);
    static void StepAll();

    void LoadFields(const nlohmann::json& j) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int IndexOf(std::string_view name) const;
    void Begin(int index);
    void Apply(float t);
    // False when an event handler started another clip or disabled the animator.
    bool FireEvents(float upTo, unsigned serial);
    void SendAlpha(float a);
    // Every IAlphaTarget of the object and its children, in tree order, kept
    // while the hierarchy stays as it was: a looping alpha track sends every
    // frame, and finding the targets takes a cast per component of the tree.
    // Up to eight held in place (a label or a marker has one or two); a tree
    // with more is walked at each send. A copy starts without any.
    struct AlphaTargets {
        InPlaceList<std::pair<Component*, IAlphaTarget*>, 8> list;
        std::uint64_t version = 0;
        AlphaTargets() = default;
        AlphaTargets(const AlphaTargets&) {}
        AlphaTargets& operator=(const AlphaTargets&) {
            version = 0;
            return *this;
        }
    };
    AlphaTargets alphaTargets_;

    // Shared with the copies made of this animator (every blast, label and
    // skull taken from a pool plays the same few clips, so their keys stay
    // in the cache), copied before one of them changes its clips.
    std::shared_ptr<std::vector<AnimationClip>> clips_ = std::make_shared<std::vector<AnimationClip>>();
    int current_ = -1;
    int pending_ = -1;
    float time_ = 0.0f;
    bool playing_ = false;
    size_t eventCursor_ = 0;
    unsigned serial_ = 0;  // bumps on every clip start

    // What this animator has put on the transform.
    Vector3 appliedPosition_;
    Vector3 appliedRotation_;
    Vector3 baseScale_{1, 1, 1};
    bool ownsScale_ = false;
    bool alphaTouched_ = false;
    ListSlot listSlot_;  // place in the frame step's list
    // Still on the list and not being destroyed: the same as
    // IsActiveAndEnabled() for one taken from the list at the start of the
    // step (a switched-off one leaves it at once, a destroyed one only at the
    // end of the frame), without reading the object.
    bool StillSwitchedOn() const { return listSlot_.InList() && !IsDestroyPending(); }
};

}  // namespace engine
