// Keeps deactivated scene objects (planes, route pieces, effects, labels) for
// reuse, oldest recycled first, and loads each template once. Objects are
// matched by name only; nothing is ever freed during the run.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/Singleton.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class ObjectPool : public Singleton<ObjectPool> {
public:
    ObjectPool();
    ~ObjectPool() override;
    // Creates the empty scene node "Pool" under which pooled objects wait.
    void Init();

    engine::GameObject* Get(std::string_view prefabName, engine::Transform* parentTrans, bool isResetPos = false);
    engine::GameObject* Get(std::string_view prefabName, bool isResetPos = false);
    engine::GameObject* Get(std::string_view path, std::string_view prefabName, engine::Transform* parentTrans,
                            bool isResetPos = false);
    engine::GameObject* Get(std::string_view path, std::string_view prefabName, bool isResetPos = false);
    // Without this, Get("Fx", "Spark") would pick the (name, bool) form.
    engine::GameObject* Get(std::string_view path, const char* prefabName, bool isResetPos = false) {
        return Get(path, std::string_view(prefabName), isResetPos);
    }

    engine::GameObject* Recycle(engine::GameObject* o, bool isResetParent = false);
    engine::Transform* GetTrans() const { return poolTrans; }
    engine::Transform* PoolTrans() const { return poolTrans; }
    void Clear();

    // Objects waiting under `name` (tests and the scenario dump).
    size_t PooledCount(std::string_view name) const;

private:
    engine::GameObject* GetGO(std::string_view path, std::string_view prefabName, engine::Transform* parentTrans,
                              bool isResetPos);

    std::map<std::string, std::deque<engine::GameObject*>, std::less<>> poolDic;
    // The pool keeps its own copy of each template, so it does not depend on
    // the resource cache staying put.
    std::map<std::string, std::unique_ptr<engine::GameObject>, std::less<>> GODic;
    std::map<std::string, std::deque<engine::GameObject*>, std::less<>> allPoolDic;
    engine::Transform* poolTrans = nullptr;
};
