// Scene-component singleton: Instance() returns the one live component of
// type T, finding it in the scene or creating an object named after T for it.
// A second such component destroys itself (and its object) when it wakes,
// with the warning "has instance destory " + T's name. A subclass that
// overrides Awake() without calling this one skips that check.
#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

template <class T>
class SingletonMonoBehavior : public engine::Component {
public:
    static T* Instance() {
        if (!instance_.IsAlive()) {
            instance_ = engine::Engine::Get().scene().FindObjectOfType<T>();
            if (!instance_.IsAlive()) {
                engine::GameObject* go = engine::Engine::Get().scene().CreateGameObject(std::string(T::kTypeName));
                T* created = go->AddComponent<T>();
                // Waking the new component may already have stored it.
                if (!instance_.IsAlive()) instance_ = created;
            }
        }
        return instance_.Get();
    }
    static bool HasInstance() { return instance_.IsAlive(); }

    void Awake() override {
        if (Instance() != static_cast<T*>(this)) {
            engine::Scene& scene = engine::Engine::Get().scene();
            scene.Destroy(this);
            scene.Destroy(gameObject());
            engine::Log::Warning("has instance destory " + std::string(T::kTypeName));
        }
    }

private:
    static inline engine::Ref<T> instance_;
};
