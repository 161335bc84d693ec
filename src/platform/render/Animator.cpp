#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Prefetch.h"
#include "platform/json/JsonFields.h"
#include "platform/render/AlphaTarget.h"
#include "platform/render/AnimationEventListener.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
// Never destroyed: at exit the scene is torn down after the other statics,
// and its components still leave the registry as they are disabled.
JoinOrderList<Animator>& Registry() {
    static auto* r = new JoinOrderList<Animator>();
    return *r;
}

// Finds the alpha targets of the tree in order into `targets`; false when
// they do not fit (then `targets` holds the first ones).
template <class Targets>
bool CollectAlphaTargets(GameObject* go, Targets& targets) {
    for (const auto& c : go->components())
        if (auto* t = dynamic_cast<IAlphaTarget*>(c.get()))
            if (!targets.push_back({c.get(), t})) return false;
    for (const auto& ch : go->children())
        if (!CollectAlphaTargets(ch.get(), targets)) return false;
    return true;
}

void AlphaToTree(GameObject* go, float a) {
    for (const auto& c : go->components())
        if (!c->IsDestroyPending())
            if (auto* t = dynamic_cast<IAlphaTarget*>(c.get())) t->OnAnimatorAlpha(a);
    for (const auto& ch : go->children()) AlphaToTree(ch.get(), a);
}
}  // namespace

void Animator::AddClip(AnimationClip clip) {
    if (clips_.use_count() > 1) clips_ = std::make_shared<std::vector<AnimationClip>>(*clips_);
    const int i = IndexOf(clip.name);
    if (i >= 0)
        (*clips_)[static_cast<size_t>(i)] = std::move(clip);
    else
        clips_->push_back(std::move(clip));
}

int Animator::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < clips_->size(); ++i)
        if ((*clips_)[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
    const int i = IndexOf(name);
    return i >= 0 ? &(*clips_)[static_cast<size_t>(i)] : nullptr;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = IndexOf(name); i >= 0) pending_ = i;
}

void Animator::ResetTrigger(std::string_view name) {
    if (pending_ >= 0 && (*clips_)[static_cast<size_t>(pending_)].name == name) pending_ = -1;
}

bool Animator::Play(std::string_view name) {
    const int i = IndexOf(name);
    if (i < 0) return false;
    pending_ = -1;
    Begin(i);
    return true;
}

void Animator::Stop() {
    playing_ = false;
    pending_ = -1;
}

bool Animator::IsPlaying(std::string_view name) const {
    if (pending_ >= 0) return (*clips_)[static_cast<size_t>(pending_)].name == name;
    return playing_ && currentClip() == name;
}

std::string_view Animator::currentClip() const {
    return current_ >= 0 ? std::string_view((*clips_)[static_cast<size_t>(current_)].name) : std::string_view();
}

void Animator::Begin(int index) {
    current_ = index;
    time_ = 0.0f;
    playing_ = true;
    eventCursor_ = 0;
    ++serial_;
    if (!(*clips_)[static_cast<size_t>(index)].scale.empty() && !ownsScale_ && gameObject()) {
        baseScale_ = transform().localScale();
        ownsScale_ = true;
    }
    Apply(0.0f);
}

void Animator::Apply(float t) {
    if (!gameObject() || current_ < 0) return;
    const AnimationClip& c = (*clips_)[static_cast<size_t>(current_)];
    Transform& tr = transform();
    if (!c.position.empty()) {
        const Vector3 off = c.position.Sample(t, c.smooth);
        tr.SetLocalPosition(tr.localPosition() + off - appliedPosition_);
        appliedPosition_ = off;
    }
    if (!c.rotation.empty()) {
        const Vector3 rot = c.rotation.Sample(t, c.smooth);
        tr.SetLocalEulerAngles(tr.localEulerAngles() + rot - appliedRotation_);
        appliedRotation_ = rot;
    }
    if (!c.scale.empty()) tr.SetLocalScale(Vector3::Scale(baseScale_, c.scale.Sample(t, c.smooth)));
    if (!c.alpha.empty()) SendAlpha(c.alpha.Sample(t, c.smooth).x);
}

void Animator::SendAlpha(float a) {
    alphaTouched_ = true;
    GameObject* go = gameObject();
    if (!go) return;
    // Components and objects of this tree join, leave or are marked destroyed
    // only with a new tree version (an object's freeing included); changes
    // elsewhere in the scene leave the targets found as they are.
    AlphaTargets& cache = alphaTargets_;
    if (cache.version != go->TreeVersion()) {
        cache.list.clear();
        CollectAlphaTargets(go, cache.list);
        cache.version = go->TreeVersion();
    }
    if (cache.list.overflowed()) {
        AlphaToTree(go, a);
        return;
    }
    for (const auto& [component, target] : cache.list)
        if (!component->IsDestroyPending()) target->OnAnimatorAlpha(a);
}

bool Animator::FireEvents(float upTo, unsigned serial) {
    while (current_ >= 0) {
        const AnimationClip& c = (*clips_)[static_cast<size_t>(current_)];
        if (eventCursor_ >= c.events.size() || c.events[eventCursor_].time > upTo) break;
        const AnimationEvent& e = c.events[eventCursor_++];
        // By index: a listener may add components to the object.
        const auto& comps = gameObject()->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            if (comp->IsDestroyPending()) continue;
            if (auto* l = dynamic_cast<IAnimationEventListener*>(comp)) l->OnAnimationEvent(c.name, e.name);
            if (serial_ != serial || !IsActiveAndEnabled()) return false;
        }
    }
    return true;
}

void Animator::Step(float dt) {
    if (pending_ >= 0) {
        const int p = pending_;
        pending_ = -1;
        Begin(p);
    }
    if (!playing_ || current_ < 0) return;
    const unsigned serial = serial_;
    const AnimationClip& c = (*clips_)[static_cast<size_t>(current_)];
    const float duration = c.duration;
    float t = time_ + std::max(dt, 0.0f) * speed;

    if (c.loop && duration > 0.0f) {
        if (t >= duration) {
            if (!FireEvents(duration, serial)) return;  // the rest of this cycle's events
            t = std::fmod(t, duration);
            eventCursor_ = 0;
        }
        time_ = t;
        Apply(t);
        FireEvents(t, serial);
        return;
    }

    if (t < duration) {
        time_ = t;
        Apply(t);
        FireEvents(t, serial);
        return;
    }

    time_ = duration;
    Apply(duration);
    if (!FireEvents(duration, serial)) return;
    playing_ = false;
    const std::string_view finished = currentClip();
    if (onClipComplete) onClipComplete(finished);
    if (serial_ != serial || !IsActiveAndEnabled()) return;
    // Back to the idle loop, if there is one and it was not the clip that ended.
    const int def = IndexOf(defaultClip);
    if (def >= 0 && def != current_ && (*clips_)[static_cast<size_t>(def)].loop) Begin(def);
}

void Animator::StepAll() {
    // Handlers may enable, disable or create animators: walk a copy and
    // re-check each one (components are freed only at the end of the frame).
    const std::vector<Animator*>& batch = Registry().Snapshot();
    const size_t n = batch.size();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        // Animators a few steps ahead, then their objects, so that the cache
        // misses of scattered labels and markers overlap.
        if (i + 2 * kAhead < n) Prefetch(batch[i + 2 * kAhead], sizeof(Animator));
        if (i + kAhead < n) Prefetch(batch[i + kAhead]->gameObject(), GameObject::kHotBytes);
        Animator* a = batch[i];
        if (a->StillSwitchedOn()) a->Step(a->unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
    }
}

void Animator::OnEnable() {
    Registry().Join(this, listSlot_);
    if (!defaultClip.empty()) Play(defaultClip);
}

void Animator::OnDisable() {
    Registry().Leave(listSlot_);
    Transform& tr = transform();
    tr.SetLocalPosition(tr.localPosition() - appliedPosition_);
    if (!(appliedRotation_ == Vector3{})) tr.SetLocalEulerAngles(tr.localEulerAngles() - appliedRotation_);
    if (ownsScale_) tr.SetLocalScale(baseScale_);
    if (alphaTouched_) SendAlpha(1.0f);
    appliedPosition_ = appliedRotation_ = {};
    ownsScale_ = alphaTouched_ = false;
    playing_ = false;
    pending_ = -1;
}

void Animator::LoadFields(const nlohmann::json& j) {
    defaultClip = jsonf::String(j, "defaultClip", defaultClip);
    unscaledTime = jsonf::Bool(j, "unscaledTime", unscaledTime);
    speed = jsonf::Float(j, "speed", speed);
    if (const auto* m = jsonf::Member(j, "clips"); m && m->is_object())
        for (auto it = m->begin(); it != m->end(); ++it) AddClip(AnimationClip::FromJson(it.key(), it.value()));
}

}  // namespace engine
