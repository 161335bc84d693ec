// Position, rotation and scale of a GameObject relative to its parent, and the
// hierarchy links. Every GameObject has exactly one, owned by the object.
#pragma once
#include <string_view>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }

    // Local space.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        WorldChanged();
    }
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    // Degrees; reading back gives what was set when it was set as angles.
    const Vector3& localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(const Vector3& e);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        WorldChanged();
    }

    // World space.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    // Turns so that forward points at `target`.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());

    // Hierarchy. Sibling order is the order of the children list.
    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale when worldPositionStays,
    // otherwise keeps the local values. nullptr makes it a scene root.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Child by path of names separated by '/', e.g. "Root/BG/btnClose"; nullptr if absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    Transform* root();

private:
    friend class GameObject;
    friend class Scene;
    // The world matrix and its inverse are kept until this transform or one
    // above it changes. A stale transform's children are all stale too, so
    // marking stops at the first one that already is; and a transform none of
    // whose children has worked out its matrix since the last marking
    // (validBelow_ unset) is not walked at all: a moving plane whose parts
    // nobody reads does not touch them.
    void WorldChanged() {
        if (worldValid_ || inverseValid_) MarkTreeStale();
    }
    void MarkTreeStale();

    // The fields read on every move and every world position fill one cache
    // line; the world matrix starts the next.
    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    mutable bool worldValid_ = false;
    mutable bool inverseValid_ = false;
    // Set when a child works out its matrix from this one; cleared when the
    // children are marked stale.
    mutable bool validBelow_ = false;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    alignas(64) mutable Matrix4x4 world_{};
    mutable Matrix4x4 worldInverse_{};
    Vector3 localEuler_{};
};

}  // namespace engine
