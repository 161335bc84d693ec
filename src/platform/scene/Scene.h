// The live object tree: owns the root objects, runs the component lifecycle
// in a fixed order, instantiates templates and destroys objects at the end of
// the frame.
//
// Frame order (Engine::Step): Start for components not yet started, Update of
// every active component in the order they were added, the engine systems
// (routines, tweens, physics contacts), LateUpdate in the same order, then the
// objects destroyed during the frame are freed.
//
// "The order they were added" is the order of the update slots: each
// component gets one when it joins the scene, and one made outside a pass
// takes the slot a destroyed component gave back. A pass visits the slots in
// order and checks each component when it reaches it: one enabled or
// activated during a pass runs in it if its slot is still ahead (and, for
// Update and LateUpdate, it has started); one added during a pass waits for
// the next frame. The passes only look at components that are active and
// enabled (a bit per slot, kept as objects and components change), so
// inactive and pooled objects cost nothing per frame, and skip the components
// whose class has no Update or LateUpdate of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <deque>
#include <vector>

#include "platform/scene/GameObject.h"

namespace engine {

class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new, active, empty object under `parent` (a root when nullptr).
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // Deep copy of `original` (a template or a live object) placed under
    // `parent` with the original's local position, rotation and scale. Awake and
    // OnEnable run for the copy's active components after every field is copied.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Moves a detached tree into the scene under `parent` and wakes it.
    GameObject* Adopt(std::unique_ptr<GameObject> detached, Transform* parent = nullptr);

    // Marks the object (with its children) destroyed now; it is freed at the
    // end of the frame, after OnDisable and OnDestroy.
    void Destroy(GameObject* go);
    // Marks one component destroyed; freed at the end of the frame.
    void Destroy(Component* c);
    // Frees everything marked so far (called by the frame loop).
    void FlushDestroyed();

    // Object by '/'-separated path from a root ("Level/AreaRoot"), or by plain
    // name anywhere in the scene; active objects only, as a game engine's Find.
    GameObject* Find(std::string_view pathOrName) const;
    // Every component of type T in the scene (active ones unless includeInactive).
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& r : roots_) r->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Lifecycle passes, called by the frame loop.
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();

    // Hooks from GameObject and Transform.
    void OnComponentAttached(Component* c);
    void OnActivationChanged(GameObject* go, bool wasActive);
    // A tree that was detached now belongs to this scene: its components join the frame.
    void OnTreeEntered(GameObject* go) { RegisterTree(go); }
    std::unique_ptr<GameObject> TakeRoot(GameObject* go);
    void AddRoot(std::unique_ptr<GameObject> go, int index = -1);
    std::vector<std::unique_ptr<GameObject>>& MutableRoots() { return roots_; }

    // Destroys every object now (tests and shutdown).
    void Clear();

private:
    void WakeTree(GameObject* go);
    void RegisterTree(GameObject* go);
    void SetActiveState(Component* c, bool active);
    void DestroyNow(GameObject* go);
    void UnregisterComponent(Component* c);
    // Brings the slot bits of `c` in line with its state.
    void Track(Component* c);
    void GrowSlotBits();
    template <class F>
    void ForEachSlot(const std::vector<std::uint64_t>& bits, size_t count, F&& f);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> updateList_;
    std::vector<int> freeSlots_;
    // One bit per slot of updateList_: active and enabled, and not started
    // yet (toStart_), or started with an Update (toUpdate_) or a LateUpdate
    // (toLateUpdate_) of its own.
    std::vector<std::uint64_t> toStart_;
    std::vector<std::uint64_t> toUpdate_;
    std::vector<std::uint64_t> toLateUpdate_;
    std::vector<GameObject*> pendingObjects_;
    std::vector<std::weak_ptr<bool>> pendingTokens_;
    std::vector<Component*> pendingComponents_;
    std::vector<std::weak_ptr<bool>> pendingComponentTokens_;
    bool updating_ = false;
    // Scratch lists of OnActivationChanged, one per nesting depth (a hook may
    // (de)activate objects again); a deque keeps the outer ones in place, and
    // they are reused so taking an object from the pool allocates nothing.
    std::deque<std::vector<std::pair<Component*, std::weak_ptr<bool>>>> activationLists_;
    size_t activationDepth_ = 0;
};

}  // namespace engine
