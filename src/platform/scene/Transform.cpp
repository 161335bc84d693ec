/*
 * Keeps a tree of local poses and works out world values from it on demand. Setters store local
 * values and mark cached matrices stale; points are converted through those matrices, while
 * rotation and scale walk up the parent chain on each call. The tree is held in two directions,
 * parent_ upwards and the owning list (a parent's children_ or the scene's roots) downwards, so a
 * move has to change both. Structural changes are then reported to GameObject and Scene.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.Normalized();
    // Derived from the quaternion, so the angles read back may differ from a set given earlier
    // even though they describe the same rotation.
    localEuler_ = localRotation_.EulerAngles();
    WorldChanged();
}

void Transform::SetLocalEulerAngles(const Vector3& e) {
    localEuler_ = e;
    localRotation_ = Quaternion::Euler(e);
    WorldChanged();
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    WorldChanged();
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for the local part, so that rotation() gives q back.
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

// Multiplies axis by axis and ignores rotation, so below a rotated parent with uneven scale this
// only approximates the scale held in the world matrix.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    if (!worldValid_) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        if (parent_) {
            // Asking the parent first brings the whole chain above up to date, so a valid matrix
            // does not sit below a stale one.
            world_ = parent_->localToWorldMatrix() * local;
            parent_->validBelow_ = true;
        } else {
            world_ = local;
        }
        worldValid_ = true;
    }
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    if (!inverseValid_) {
        worldInverse_ = localToWorldMatrix().Inverse();
        inverseValid_ = true;
    }
    return worldInverse_;
}

void Transform::MarkTreeStale() {
    worldValid_ = inverseValid_ = false;
    // Unset means the children are already stale: a child's matrix becomes valid only in
    // localToWorldMatrix(), which sets this flag on the parent.
    if (!validBelow_) return;
    validBelow_ = false;
    for (const auto& ch : gameObject_->children_) ch->transform_.WorldChanged();
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 d = target - position();
    // The limit is a squared length, so a target within about a millionth of a unit gives no
    // usable direction and the rotation stays.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

namespace {
// Finds the list whose unique_ptr owns the object: the parent's children, else the scene's roots.
// The const is cast away because callers move entries within that list or out of it.
std::vector<std::unique_ptr<GameObject>>* ContainerOf(GameObject* go) {
    if (GameObject* p = go->parentObject()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&p->children());
    if (Scene* s = go->scene()) return &s->MutableRoots();
    return nullptr;  // a detached template root: owned outside the scene
}
}  // namespace

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    GameObject* go = gameObject_;
    auto* from = ContainerOf(go);
    if (!from) return;

    // Read while parent_ still names the old parent; after the switch the same calls would answer
    // for the new one.
    const Vector3 wPos = position();
    const Quaternion wRot = rotation();
    const Vector3 wScale = lossyScale();
    const bool wasActive = go->activeInHierarchy();

    auto it = std::find_if(from->begin(), from->end(), [go](auto& p) { return p.get() == go; });
    if (it == from->end()) return;
    // Holds ownership between the two lists. Erasing the entry without taking the pointer out
    // first would delete the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from->erase(it);

    Scene* oldScene = go->scene();
    GameObject* oldParent = parent_ ? parent_->gameObject() : nullptr;
    parent_ = newParent;
    // Matrices cached under the old parent no longer hold, even when the local values stay as they
    // are.
    WorldChanged();
    Scene* newScene = newParent ? newParent->gameObject()->scene() : oldScene;
    if (newParent)
        newParent->gameObject()->children_.push_back(std::move(owned));
    else if (newScene)
        newScene->AddRoot(std::move(owned));

    if (worldPositionStays) {
        SetPosition(wPos);
        SetRotation(wRot);
        const Vector3 ps = newParent ? newParent->lossyScale() : Vector3::One();
        // A world scale of 3 under a parent scale of 2 becomes a local 1.5. An axis where the
        // parent's scale is zero cannot be divided, so it takes the world value as it is.
        localScale_ = {ps.x != 0 ? wScale.x / ps.x : wScale.x, ps.y != 0 ? wScale.y / ps.y : wScale.y,
                       ps.z != 0 ? wScale.z / ps.z : wScale.z};
        WorldChanged();
    }
    go->RefreshActiveInHierarchy();
    GameObject::TreeChanged(oldParent);
    GameObject::TreeChanged(newParent ? newParent->gameObject() : nullptr);
    // Runs only once the object is in its new list with its final pose, so the scene meets a
    // finished tree.
    if (newScene && newScene != oldScene) {
        go->SetSceneRecursive(newScene);
        newScene->OnTreeEntered(go);
    }
    // wasActive was read before the move, which gives the scene the old state to set against the
    // refreshed one.
    if (go->scene()) go->scene()->OnActivationChanged(go, wasActive);
}

int Transform::childCount() const { return static_cast<int>(gameObject_->children_.size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject_->children_;
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[static_cast<size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
    auto* c = ContainerOf(gameObject_);
    if (!c) return 0;
    for (size_t i = 0; i < c->size(); ++i)
        if ((*c)[i].get() == gameObject_) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* c = ContainerOf(gameObject_);
    if (!c || c->empty()) return;
    const int cur = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(c->size()) - 1);
    if (cur == index) return;
    auto owned = std::move((*c)[static_cast<size_t>(cur)]);
    // Removing first makes index the final position: in A, B, C, D, moving A to 2 leaves B, C, D
    // and then gives B, C, A, D.
    c->erase(c->begin() + cur);
    c->insert(c->begin() + index, std::move(owned));
    GameObject::TreeChanged(gameObject_->parentObject());
}

void Transform::SetAsLastSibling() {
    if (auto* c = ContainerOf(gameObject_)) SetSiblingIndex(static_cast<int>(c->size()) - 1);
}

// Follows the first child that matches each segment and does not go back to try a later sibling of
// the same name. Empty segments are skipped, so "a//b" equals "a/b", and an empty path returns
// this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        const Transform* next = nullptr;
        for (auto& ch : cur->gameObject_->children_)
            if (ch->name() == seg) {
                next = &ch->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as its own child here, which lets SetParent refuse the object itself as well
// as its descendants.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace engine
