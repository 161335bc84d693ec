// A behaviour or piece of data attached to a GameObject. The scene calls the
// lifecycle hooks in this order: Awake (once, when the object is first active),
// OnEnable, Start (once, before the first Update), Update, LateUpdate each
// frame, OnDisable (when it stops being active and enabled), OnDestroy.
#pragma once
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class UiComponent;

class Component : public Object {
public:
    Component() = default;
    // Copies settings only: the clone belongs to no object and has run no hook yet.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, and the object is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual std::string_view TypeName() const = 0;
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Reads the fields a prefab or layout gives this component. Unknown
    // members are ignored; missing ones keep their defaults.
    virtual void LoadFields(const nlohmann::json& /*fields*/) {}

    // Lifecycle, called by the scene.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Trigger contact with another collider's object (physics).
    virtual void OnTriggerEnter(GameObject* /*other*/) {}

    // The frame passes whose hook this component's class (or a class between
    // it and Component) declares; the scene does not call the empty defaults.
    enum : unsigned { kUpdatePass = 1, kLateUpdatePass = 2, kAllFramePasses = 3 };
    virtual unsigned FramePasses() const { return kAllFramePasses; }

    // This component as a UI one, or null. The canvas walk asks it of every
    // component of every UI object each frame; a virtual call is cheaper
    // than a dynamic_cast there (one that fails compares type names).
    virtual UiComponent* AsUiComponent() { return nullptr; }

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    int updateSlot_ = -1;
    unsigned framePasses_ = kAllFramePasses;
};

}  // namespace engine

// Declares the type name and the copy used by Instantiate for a component class.
#define AR_COMPONENT(T)                                                              \
public:                                                                              \
    static constexpr std::string_view kTypeName = #T;                                \
    std::string_view TypeName() const override { return kTypeName; }                 \
    std::unique_ptr<::engine::Component> Clone() const override {                    \
        return std::make_unique<T>(*this);                                           \
    }                                                                                \
    unsigned FramePasses() const override {                                          \
        using Hook = void (::engine::Component::*)();                                \
        /* A subclass that does not declare itself may add hooks: call them all. */  \
        if (typeid(*this) != typeid(T)) return kAllFramePasses;                      \
        return (std::is_same_v<decltype(&T::Update), Hook> ? 0u : kUpdatePass) |     \
               (std::is_same_v<decltype(&T::LateUpdate), Hook> ? 0u : kLateUpdatePass); \
    }
