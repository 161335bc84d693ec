/*
 * Builds, copies and edits the object tree, and keeps the values derived from it, the cached
 * activation flag and the version stamps, in step with each edit. In a scene, the tree or flag is
 * changed first and the scene is told afterwards, since it may run hooks that read the new state.
 * Copies are built with no scene, so no hook runs until a scene adopts them.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"

namespace engine {

GameObject::GameObject(std::string name) : transform_(this), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, so that a child never outlives the transform it points at.
    children_.clear();
    components_.clear();
}

void GameObject::RefreshActiveInHierarchy() {
    const GameObject* p = parentObject();
    // With an inactive parent, switching this object on gives true && false, which equals the
    // stored false, so the walk ends here.
    const bool now = activeSelf_ && (!p || p->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& ch : children_) ch->RefreshActiveInHierarchy();
}

// Has no early exit, because flags in a newly built tree may never have been computed. A copied
// child with activeSelf_ false still holds the default true, and stopping at an unchanged root
// would leave it so.
void GameObject::RefreshActiveInHierarchyTree() {
    const GameObject* p = parentObject();
    activeInHierarchy_ = activeSelf_ && (!p || p->activeInHierarchy_);
    for (auto& ch : children_) ch->RefreshActiveInHierarchyTree();
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    const bool was = activeInHierarchy();
    activeSelf_ = on;
    RefreshActiveInHierarchy();
    if (scene_) scene_->OnActivationChanged(this, was);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer and the list entry must be in place before the scene is told, as that can
    // run Awake at once.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    TreeChanged(this);
    if (scene_) scene_->OnComponentAttached(raw);
    return raw;
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->TypeName() == typeName && !c->IsDestroyPending()) return c.get();
    return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
    Transform* t = transform_.Find(path);
    return t ? t->gameObject() : nullptr;
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    if (scene_) return scene_->Adopt(std::move(child), &transform_);
    GameObject* raw = child.get();
    raw->transform_.parent_ = &transform_;
    raw->transform_.WorldChanged();
    children_.push_back(std::move(child));
    raw->RefreshActiveInHierarchyTree();
    TreeChanged(this);
    return raw;
}

void GameObject::TreeChanged(GameObject* changed) {
    ++hierarchyVersion_;
    // Every object on the way up takes its own number from the shared counter: from 10, the
    // changed object gets 11, its parent 12, and so on.
    for (GameObject* g = changed; g; g = g->parentObject()) g->treeVersion_ = ++treeStamp_;
}

std::unique_ptr<GameObject> GameObject::CloneDetached() const {
    auto copy = CloneTree();
    // Done once for the finished tree. The copy has no parent, so its root is active whenever
    // activeSelf_ is, even if the original sat under an inactive parent.
    copy->RefreshActiveInHierarchyTree();
    return copy;
}

std::unique_ptr<GameObject> GameObject::CloneTree() const {
    auto copy = std::make_unique<GameObject>(name_);
    copy->activeSelf_ = activeSelf_;
    copy->layer_ = layer_;
    copy->tag_ = tag_;
    copy->transform_.localPosition_ = transform_.localPosition_;
    copy->transform_.localRotation_ = transform_.localRotation_;
    copy->transform_.localEuler_ = transform_.localEuler_;
    copy->transform_.localScale_ = transform_.localScale_;
    for (auto& c : components_) {
        if (c->IsDestroyPending()) continue;
        auto cc = c->Clone();
        cc->gameObject_ = copy.get();
        copy->components_.push_back(std::move(cc));
    }
    for (auto& ch : children_) {
        if (ch->IsDestroyPending()) continue;
        auto cch = ch->CloneTree();
        cch->transform_.parent_ = &copy->transform_;
        copy->children_.push_back(std::move(cch));
    }
    return copy;
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& ch : children_) ch->SetSceneRecursive(s);
}

}  // namespace engine
