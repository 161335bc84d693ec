// A node of the scene: name, activation, layer, tag, a Transform, ordered
// children (owned) and components (owned). Objects either live in the scene
// (lifecycle hooks run) or are detached templates loaded from resources (no
// hooks run) that Instantiate copies into the scene.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace engine {

class Scene;

class alignas(64) GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active. Kept up to date when this object
    // or a parent is (de)activated or re-parented, so reading it is free.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    Scene* scene() const { return scene_; }
    // Kept when another scene is loaded (the entry object and its services).
    bool dontDestroyOnLoad = false;
    bool IsInScene() const { return scene_ != nullptr; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
        return nullptr;
    }
    Component* GetComponentByName(std::string_view typeName) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth-first, this object first. Inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy() && IsInScene()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && IsInScene() && !activeInHierarchy()) return;
        GetComponents<T>(out);
        for (auto& ch : children_) ch->template GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parentObject())
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Children in sibling order.
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parentObject() const { return transform_.parent_ ? transform_.parent_->gameObject() : nullptr; }
    // Appends a child tree (templates are built this way). In the scene the
    // child joins the frame and wakes if active.
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    GameObject* CreateChild(std::string childName) { return AddChild(std::make_unique<GameObject>(std::move(childName))); }
    // Child object by '/'-separated path of names.
    GameObject* Find(std::string_view path) const;

    // A detached deep copy (template style): no hooks run, not in any scene.
    std::unique_ptr<GameObject> CloneDetached() const;

    // Changes whenever any object's parent, children or component list
    // changes (a component added, marked destroyed or removed; an object
    // re-parented, moved among its siblings, removed, or a tree attached).
    // Lets a component cache what it found up its parents or down its
    // children, and the renderer keep the scene's order.
    static std::uint64_t HierarchyVersion() { return hierarchyVersion_; }
    // Changes whenever this object's own tree changes the same way (its
    // components or those of any object below it, or the objects below it
    // and their order); a change elsewhere in the scene leaves it as it is.
    // Never equal to a value another object held.
    std::uint64_t TreeVersion() const { return treeVersion_; }

    // The leading bytes of an object that the per-frame passes read (see the
    // order of the fields below): what a loop prefetches of the objects ahead.
    static constexpr unsigned kHotBytes = 192;

private:
    friend class Transform;
    friend class Scene;
    void SetSceneRecursive(Scene* s);
    // Recomputes activeInHierarchy from the parent's, here and below; below an
    // object whose value did not change nothing can have changed.
    void RefreshActiveInHierarchy();
    void RefreshActiveInHierarchyTree();
    std::unique_ptr<GameObject> CloneTree() const;
    static void HierarchyChanged() { ++hierarchyVersion_; }
    // A change of `changed`'s tree: the hierarchy version moves on and
    // `changed` and every object above it get a new tree version (none when
    // null, e.g. a root added or taken out of the scene).
    static void TreeChanged(GameObject* changed);
    static inline std::uint64_t hierarchyVersion_ = 1;
    static inline std::uint64_t treeStamp_ = 0;

    // What the frame passes read of every moving object comes first, so that
    // it shares the object's first cache lines: activation and the children
    // (marking transforms stale walks them), then the transform's local
    // values and its world matrix (the object starts on a cache line).
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    int layer_ = 0;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::uint64_t treeVersion_ = ++treeStamp_;
    std::string tag_ = "Untagged";
};

}  // namespace engine
