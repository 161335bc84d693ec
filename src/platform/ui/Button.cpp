/*
 * Keeps a button's click listeners, decides whether it can be used, and tints one graphic to
 * match. Click walks a copy of the listener list and checks it against the live one by id.
 * RefreshVisual combines IsInteractable, isPressed and the graphic found by targetGraphic. That
 * graphic and the CanvasGroups above the button are looked up on demand and cached between calls.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace engine {

// Listeners and the resolved graphic stay behind; the path is copied so that the copy can look up
// its own graphic.
Button::Button(const Button& o)
    : UiComponent(o),
      interactable(o.interactable),
      normalColor(o.normalColor),
      pressedColor(o.pressedColor),
      disabledColor(o.disabledColor),
      targetPath_(o.targetPath_) {}

int Button::AddListener(std::function<void()> fn) {
    const int id = nextId_++;
    listeners_.push_back({id, nullptr, 0, std::move(fn)});
    return id;
}

// A second call with the same non-null owner and slot returns the existing id and drops the new
// `fn`; the first callback stays. A null owner matches nothing, so such calls add an entry each
// time.
int Button::AddListener(const void* owner, int slot, std::function<void()> fn) {
    for (const Listener& l : listeners_)
        if (owner && l.owner == owner && l.slot == slot) return l.id;
    const int id = nextId_++;
    listeners_.push_back({id, owner, slot, std::move(fn)});
    return id;
}

bool Button::RemoveListener(int id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

bool Button::RemoveListener(const void* owner, int slot) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Listener& l) { return owner && l.owner == owner && l.slot == slot; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

int Button::RemoveListeners(const void* owner) {
    // Listeners added without an owner store null, so a null argument must not sweep them out.
    if (!owner) return 0;
    const auto before = listeners_.size();
    std::erase_if(listeners_, [owner](const Listener& l) { return l.owner == owner; });
    return static_cast<int>(before - listeners_.size());
}

void Button::RemoveAllListeners() { listeners_.clear(); }

int Button::listenerCount() const { return static_cast<int>(listeners_.size()); }

void Button::Click() {
    if (listeners_.empty()) return;
    // A listener may close the window that owns this button and remove its
    // own and others' listeners, or even destroy the button: run over a copy
    // and skip whatever was removed meanwhile.
    std::vector<std::pair<int, std::function<void()>>> round;
    round.reserve(listeners_.size());
    // Listeners added during the round are not in the copy and first run on the next click.
    for (const Listener& l : listeners_) round.emplace_back(l.id, l.fn);
    const auto alive = AliveToken();
    for (auto& [id, fn] : round) {
        // Checked before listeners_ is read, since the previous callback may have destroyed this
        // button.
        const auto token = alive.lock();
        if (!token || !*token) return;
        const bool still = std::any_of(listeners_.begin(), listeners_.end(), [id = id](const Listener& l) { return l.id == id; });
        if (still && fn) fn();
    }
}

bool Button::IsInteractable() const {
    if (!interactable || !gameObject() || !IsActiveAndEnabled()) return false;
    const auto blocks = [](const CanvasGroup* cg) { return cg->enabled() && !cg->interactable; };
    // Only the list of groups is cached, from this object up to the root. Their flags are read on
    // each call, so toggling a group takes effect without a hierarchy change.
    if (groupsVersion_ != GameObject::HierarchyVersion()) {
        groups_.clear();
        for (const GameObject* g = gameObject(); g && !groups_.overflowed(); g = g->parentObject())
            if (const CanvasGroup* cg = g->GetComponent<CanvasGroup>()) groups_.push_back(cg);
        groupsVersion_ = GameObject::HierarchyVersion();
    }
    // An overflowed list may lack outer groups, so the whole parent chain is walked instead.
    if (groups_.overflowed()) {
        for (const GameObject* g = gameObject(); g; g = g->parentObject())
            if (const CanvasGroup* cg = g->GetComponent<CanvasGroup>(); cg && blocks(cg)) return false;
        return true;
    }
    for (const CanvasGroup* cg : groups_)
        if (blocks(cg)) return false;
    return true;
}

bool Button::isPressed() const { return EventSystem::IsPressing(this); }

Graphic* Button::targetGraphic() const {
    // Resolved late: the Image may be added after the Button, and copies
    // made by Instantiate must find their own graphic. Asked every frame, so
    // a live target is checked once.
    if (Graphic* live = target_.Get()) return live;
    // A graphic set explicitly is not replaced by a lookup, even once it is gone.
    if (!targetExplicit_) {
        Graphic* g = nullptr;
        if (gameObject()) {
            if (targetPath_.empty()) {
                g = gameObject()->GetComponent<Image>();
                if (!g) g = gameObject()->GetComponent<Graphic>();
            } else if (GameObject* child = gameObject()->Find(targetPath_)) {
                g = child->GetComponent<Graphic>();
            }
        }
        target_ = Ref<Graphic>(g);
    }
    return target_.Get();
}

void Button::SetTargetGraphic(Graphic* g) {
    // The old graphic gets white back, or it would keep this button's last tint. This has to come
    // before target_ changes.
    if (Graphic* old = targetGraphic(); old && old != g) old->SetTint(Color::White());
    target_ = Ref<Graphic>(g);
    targetExplicit_ = true;
    targetPath_.clear();
    RefreshVisual();
}

void Button::RefreshVisual() {
    Graphic* g = targetGraphic();
    if (!g) return;
    if (!IsInteractable())
        g->SetTint(disabledColor);
    else if (isPressed())
        g->SetTint(pressedColor);
    else
        g->SetTint(normalColor);
}

void Button::OnDisable() {
    // Set directly, because RefreshVisual would choose disabledColor for an inactive button.
    if (Graphic* g = targetGraphic()) g->SetTint(normalColor);
}

void Button::LoadFields(const nlohmann::json& j) {
    interactable = jsonf::Bool(j, "interactable", interactable);
    normalColor = jsonf::ColorOf(j, "normalColor", normalColor);
    pressedColor = jsonf::ColorOf(j, "pressedColor", pressedColor);
    disabledColor = jsonf::ColorOf(j, "disabledColor", disabledColor);
    targetPath_ = jsonf::String(j, "targetGraphic", targetPath_);
    // Drops any earlier target, explicit or found, so the next targetGraphic call resolves the
    // loaded path.
    target_.Reset();
    targetExplicit_ = false;
}

}  // namespace engine
