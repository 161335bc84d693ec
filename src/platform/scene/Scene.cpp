/*
 * Takes object trees in, wakes them, runs their frame passes and frees them. Adopt links a tree,
 * then gives each component a slot in updateList_ and calls its wake-up hooks. Three bit sets
 * indexed by the same slots say which components each pass visits, and Track must run after a
 * change of state to keep them right. Destroy only marks and queues; FlushDestroyed later runs the
 * closing hooks, gives the slots back and frees the memory. Hooks can change the tree at almost
 * any point, so flags are set before a hook is called and liveness is checked again after it.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <bit>

#include "platform/core/Prefetch.h"

namespace engine {

Scene::~Scene() { Clear(); }

void Scene::Clear() {
    // Hooks of objects going away may touch other objects: run them first, free after.
    std::vector<GameObject*> all;
    for (auto& r : roots_) all.push_back(r.get());
    for (GameObject* go : all) Destroy(go);
    FlushDestroyed();
    roots_.clear();
    GameObject::HierarchyChanged();
    // Slots, free slots and bits refer to one another by index, so they are emptied together.
    updateList_.clear();
    freeSlots_.clear();
    toStart_.clear();
    toUpdate_.clear();
    toLateUpdate_.clear();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    return Adopt(std::move(go), parent);
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
    return Adopt(original.CloneDetached(), parent);
}

// The order matters: link and ownership first, then activation, then the scene pointer, and only
// then the steps that run hooks. OnActivationChanged skips components whose object does not point
// at this scene. Returns null for a null tree.
GameObject* Scene::Adopt(std::unique_ptr<GameObject> detached, Transform* parent) {
    if (!detached) return nullptr;
    GameObject* go = detached.get();
    go->transform_.parent_ = parent;
    go->transform_.WorldChanged();
    if (parent)
        parent->gameObject()->children_.push_back(std::move(detached));
    else
        roots_.push_back(std::move(detached));
    go->RefreshActiveInHierarchyTree();
    GameObject::TreeChanged(parent ? parent->gameObject() : nullptr);
    go->SetSceneRecursive(this);
    RegisterTree(go);
    // Registration already wakes active components one by one. This second walk picks up those
    // whose state changed meanwhile; awoken_ and enabledCalled_ prevent repeated calls.
    WakeTree(go);
    return go;
}

void Scene::RegisterTree(GameObject* go) {
    for (auto& c : go->components_)
        if (c->updateSlot_ < 0) OnComponentAttached(c.get());
    for (auto& ch : go->children_) RegisterTree(ch.get());
}

void Scene::OnComponentAttached(Component* c) {
    if (c->updateSlot_ < 0) {
        c->framePasses_ = c->FramePasses();
        // While updating_ is set, a new component goes to the end, past the count the pass took
        // when it began. If that count was 10, it gets slot 10 or higher and the pass visits only
        // 0 to 9.
        if (!freeSlots_.empty() && !updating_) {
            c->updateSlot_ = freeSlots_.back();
            freeSlots_.pop_back();
            updateList_[static_cast<size_t>(c->updateSlot_)] = c;
        } else {
            c->updateSlot_ = static_cast<int>(updateList_.size());
            updateList_.push_back(c);
            GrowSlotBits();
        }
    }
    Track(c);
    // A component added to an active object wakes at once.
    if (c->gameObject()->activeInHierarchy()) SetActiveState(c, true);
}

void Scene::GrowSlotBits() {
    // Rounds up to whole words: 64 slots need one word, 65 need two. The three sets grow together,
    // so checking one size is enough.
    const size_t words = (updateList_.size() + 63) / 64;
    if (toStart_.size() < words) {
        toStart_.resize(words, 0);
        toUpdate_.resize(words, 0);
        toLateUpdate_.resize(words, 0);
    }
}

namespace {
void SetBit(std::vector<std::uint64_t>& bits, size_t slot, bool on) {
    // Slot 70 is bit 6 of word 1. The 64-bit one is needed because a plain int could not be
    // shifted far enough.
    const std::uint64_t mask = std::uint64_t{1} << (slot % 64);
    if (on)
        bits[slot / 64] |= mask;
    else
        bits[slot / 64] &= ~mask;
}
}  // namespace

void Scene::Track(Component* c) {
    const int slot = c->updateSlot_;
    // A component of another scene (or none) has no slot here.
    if (slot < 0 || static_cast<size_t>(slot) >= updateList_.size() || updateList_[static_cast<size_t>(slot)] != c)
        return;
    // A component is in toStart_ or in the update sets, never in both. Until started_ is set it
    // has only the start bit; afterwards it has a bit for each pass named in framePasses_.
    const bool active = c->IsActiveAndEnabled();
    const bool running = active && c->started_;
    SetBit(toStart_, static_cast<size_t>(slot), active && !c->started_);
    SetBit(toUpdate_, static_cast<size_t>(slot), running && (c->framePasses_ & Component::kUpdatePass));
    SetBit(toLateUpdate_, static_cast<size_t>(slot), running && (c->framePasses_ & Component::kLateUpdatePass));
}

namespace {
// The first set bit at or after `from`, or `count` when there is none.
size_t NextSet(const std::vector<std::uint64_t>& bits, size_t from, size_t count) {
    for (size_t i = from; i < count;) {
        const size_t w = i / 64;
        // Drops the bits below i: from 70, word 1 is masked from bit 6 up, which hides slots 64 to
        // 69.
        const std::uint64_t word = bits[w] & (~std::uint64_t{0} << (i % 64));
        // The last word may also hold bits of slots added during the pass. With a count of 10 and
        // only slot 12 set, the result is cut to 10, meaning none.
        if (word) return std::min(count, w * 64 + static_cast<size_t>(std::countr_zero(word)));
        i = (w + 1) * 64;
    }
    return count;
}
}  // namespace

template <class F>
void Scene::ForEachSlot(const std::vector<std::uint64_t>& bits, size_t count, F&& f) {
    // The bits may change while `f` runs: read them afresh after each call.
    // A second cursor runs a few set bits ahead and asks for those components
    // and, a few calls later, for their objects, so that the cache misses of
    // scattered components overlap. Hints only: a bit it saw may change
    // before the pass gets there.
    constexpr size_t kAhead = 8, kObjectLag = 4;
    // A ring of the last eight hinted slots, so that a component's object can be asked for some
    // hints after the component itself.
    size_t hintedSlots[kAhead] = {};
    size_t hintCount = 0;    // slots hinted so far
    size_t cursor = 0;       // the cursor looks on from here
    size_t hintedAhead = 0;  // hinted slots past the current one
    size_t i = 0;
    while (i < count) {
        const size_t slot = NextSet(bits, i, count);
        if (slot >= count) return;
        // The hint cursor has been reached or overtaken, as on the first visit, so it restarts
        // just past this slot. Otherwise this visit normally uses up one hint: slot 0 hints 1 to
        // 8, then slot 1 leaves seven and adds 9.
        if (cursor <= slot) {
            cursor = slot + 1;
            hintedAhead = 0;
        } else if (hintedAhead > 0) {
            --hintedAhead;
        }
        while (hintedAhead < kAhead && cursor < count) {
            const size_t next = NextSet(bits, cursor, count);
            if (next >= count) {
                cursor = count;
                break;
            }
            Prefetch(updateList_[next], 128);
            // Reading gameObject() touches the component, so it waits until that prefetch has had
            // time to work. The fifth hint, with hintCount at 4, asks for the object of entry 0.
            if (hintCount >= kObjectLag) {
                const size_t earlier = hintedSlots[(hintCount - kObjectLag) % kAhead];
                if (earlier < updateList_.size())
                    if (const Component* c = updateList_[earlier]) Prefetch(c->gameObject(), GameObject::kHotBytes);
            }
            hintedSlots[hintCount++ % kAhead] = next;
            cursor = next + 1;
            ++hintedAhead;
        }
        // Indexed afresh on each visit, because f may add components and make updateList_ move its
        // storage.
        f(updateList_[slot]);
        i = slot + 1;
    }
}

void Scene::WakeTree(GameObject* go) { OnActivationChanged(go, false); }

void Scene::SetActiveState(Component* c, bool objActive) {
    // A component marked for destruction counts as inactive: it can still get OnDisable, but no
    // first Awake.
    if (c->IsDestroyPending()) objActive = false;
    if (objActive && !c->awoken_) {
        // Set before the call, so that a nested activation from within Awake does not wake it
        // twice.
        c->awoken_ = true;
        c->Awake();
    }
    // Worked out after Awake, which may have disabled or destroyed the component or deactivated
    // its object.
    const bool want = objActive && c->enabled_ && !c->IsDestroyPending() && c->gameObject()->activeInHierarchy();
    if (want && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    } else if (!want && c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void Scene::OnActivationChanged(GameObject* go, bool /*wasActive*/) {
    // Hooks may add, remove or (de)activate objects: collect first, then call,
    // and re-read each object's state at the moment of its call.
    if (activationLists_.size() <= activationDepth_) activationLists_.emplace_back();
    auto& list = activationLists_[activationDepth_++];
    list.clear();
    auto collect = [&](auto& self, GameObject* g) -> void {
        for (auto& c : g->components_) {
            // The bits of the whole tree are brought in line here, before the first hook runs.
            Track(c.get());
            list.emplace_back(c.get(), c->AliveToken());
        }
        for (auto& ch : g->children_) self(self, ch.get());
    };
    collect(collect, go);
    for (auto& [c, tok] : list) {
        // An earlier hook may have freed this component, so the token is checked before c is
        // touched.
        auto t = tok.lock();
        if (!t || !*t) continue;
        if (c->gameObject()->scene() != this) continue;
        SetActiveState(c, c->gameObject()->activeInHierarchy());
    }
    list.clear();
    --activationDepth_;
}

void Scene::RunStart() {
    ForEachSlot(toStart_, updateList_.size(), [this](Component* c) {
        // Marked and tracked before Start runs: the start bit goes out, and the update bits come
        // on if it is active, so it can take part in the update pass that follows.
        c->started_ = true;
        Track(c);
        c->Start();
    });
}

void Scene::RunUpdate() {
    updating_ = true;
    ForEachSlot(toUpdate_, updateList_.size(), [](Component* c) { c->Update(); });
    updating_ = false;
}

void Scene::RunLateUpdate() {
    updating_ = true;
    ForEachSlot(toLateUpdate_, updateList_.size(), [](Component* c) { c->LateUpdate(); });
    updating_ = false;
}

// Marks the whole tree at once but queues only its top, since the children are freed with it.
// Pointers stay valid until the flush; a second call on a marked object does nothing.
void Scene::Destroy(GameObject* go) {
    if (!go || go->IsDestroyPending()) return;
    auto mark = [&](auto& self, GameObject* g) -> void {
        g->MarkDestroyPending();
        for (auto& c : g->components_) {
            c->MarkDestroyPending();
            Track(c.get());
        }
        for (auto& ch : g->children_) self(self, ch.get());
    };
    mark(mark, go);
    if (go->scene() != this) return;  // detached trees are owned elsewhere
    pendingObjects_.push_back(go);
    pendingTokens_.push_back(go->AliveToken());
}

void Scene::Destroy(Component* c) {
    if (!c || c->IsDestroyPending()) return;
    c->MarkDestroyPending();
    Track(c);
    // Lookups such as GetComponent skip the component from now on, so cached results must expire
    // here and not only when it is removed.
    GameObject::TreeChanged(c->gameObject());
    pendingComponents_.push_back(c);
    pendingComponentTokens_.push_back(c->AliveToken());
}

void Scene::UnregisterComponent(Component* c) {
    if (c->updateSlot_ >= 0) {
        const auto slot = static_cast<size_t>(c->updateSlot_);
        SetBit(toStart_, slot, false);
        SetBit(toUpdate_, slot, false);
        SetBit(toLateUpdate_, slot, false);
        // The slot is left empty rather than closed up, so the indexes held by other components
        // stay right.
        updateList_[slot] = nullptr;
        freeSlots_.push_back(c->updateSlot_);
        c->updateSlot_ = -1;
    }
}

// Runs every OnDisable, then every OnDestroy, and only then gives up slots and memory, so each
// hook still finds the whole tree in place. Components that never woke get no OnDestroy.
void Scene::DestroyNow(GameObject* go) {
    std::vector<Component*> comps;
    auto collect = [&](auto& self, GameObject* g) -> void {
        for (auto& c : g->components_) comps.push_back(c.get());
        for (auto& ch : g->children_) self(self, ch.get());
    };
    collect(collect, go);
    for (Component* c : comps)
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    for (Component* c : comps)
        if (c->awoken_) c->OnDestroy();
    for (Component* c : comps) UnregisterComponent(c);

    // Read before the erase below, which frees go.
    GameObject* parent = go->parentObject();
    std::vector<std::unique_ptr<GameObject>>* owner = parent ? &parent->children_ : &roots_;
    auto it = std::find_if(owner->begin(), owner->end(), [go](auto& p) { return p.get() == go; });
    if (it != owner->end()) owner->erase(it);
    GameObject::TreeChanged(parent);
}

void Scene::FlushDestroyed() {
    // Hooks run during destruction may destroy more; loop until quiet.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        // The queues are moved out first, so that a hook calling Destroy fills the member lists
        // for the next round instead of the ones being walked.
        auto objs = std::move(pendingObjects_);
        auto objTokens = std::move(pendingTokens_);
        pendingObjects_.clear();
        pendingTokens_.clear();
        for (size_t i = 0; i < objs.size(); ++i) {
            auto t = objTokens[i].lock();
            if (t && *t) DestroyNow(objs[i]);
        }
        auto comps = std::move(pendingComponents_);
        auto compTokens = std::move(pendingComponentTokens_);
        pendingComponents_.clear();
        pendingComponentTokens_.clear();
        for (size_t i = 0; i < comps.size(); ++i) {
            // Objects were freed first, so a component queued on one of them has a dead token by
            // now and is skipped.
            auto t = compTokens[i].lock();
            if (!t || !*t) continue;
            Component* c = comps[i];
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
            UnregisterComponent(c);
            GameObject* owner = c->gameObject();
            auto& list = owner->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
            GameObject::TreeChanged(owner);
        }
    }
    // Free slots may be reused once no update pass is running.
}

GameObject* Scene::Find(std::string_view pathOrName) const {
    if (pathOrName.empty()) return nullptr;
    std::string_view path = pathOrName;
    // With the slash gone, "/Level" is searched for as a plain name, at any depth.
    if (path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = path.substr(0, slash);
        for (auto& r : roots_)
            if (r->name() == rootName && r->activeInHierarchy() && !r->IsDestroyPending()) {
                // Roots may share a name, so a failed path moves on to the next match.
                // "Level/AreaRoot" looks for "AreaRoot" below each active root called "Level".
                if (GameObject* g = r->Find(path.substr(slash + 1)); g && g->activeInHierarchy()) return g;
            }
        return nullptr;
    }
    auto search = [&](auto& self, GameObject* g) -> GameObject* {
        // An inactive object hides everything below it. As the walk comes down from the roots,
        // testing activeSelf at each step amounts to testing the whole chain.
        if (!g->activeSelf() || g->IsDestroyPending()) return nullptr;
        if (g->name() == path) return g;
        for (auto& ch : g->children_)
            if (GameObject* f = self(self, ch.get())) return f;
        return nullptr;
    };
    for (auto& r : roots_)
        if (GameObject* f = search(search, r.get())) return f;
    return nullptr;
}

// Hands over ownership only: scene_, slots and bits stay as they are and no hook runs. Gives null
// when go is not a root.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* go) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [go](auto& p) { return p.get() == go; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    GameObject::HierarchyChanged();
    return owned;
}

// Inserts before the root now at index; -1 or an index past the end appends. Unlike Adopt, it
// neither registers nor wakes the tree.
void Scene::AddRoot(std::unique_ptr<GameObject> go, int index) {
    if (index < 0 || index >= static_cast<int>(roots_.size()))
        roots_.push_back(std::move(go));
    else
        roots_.insert(roots_.begin() + index, std::move(go));
    GameObject::HierarchyChanged();
}

}  // namespace engine
