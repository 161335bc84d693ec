#include "core/ObjectPool.h"

#include "core/LocalAssetMgr.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"

using engine::Engine;
using engine::GameObject;
using engine::Transform;

ObjectPool::ObjectPool() = default;
ObjectPool::~ObjectPool() = default;

void ObjectPool::Init() { poolTrans = &Engine::Get().scene().CreateGameObject("Pool")->transform(); }

GameObject* ObjectPool::Get(std::string_view prefabName, Transform* parentTrans, bool isResetPos) {
    return GetGO({}, prefabName, parentTrans, isResetPos);
}
GameObject* ObjectPool::Get(std::string_view prefabName, bool isResetPos) {
    return GetGO({}, prefabName, poolTrans, isResetPos);
}
GameObject* ObjectPool::Get(std::string_view path, std::string_view prefabName, Transform* parentTrans, bool isResetPos) {
    return GetGO(path, prefabName, parentTrans, isResetPos);
}
GameObject* ObjectPool::Get(std::string_view path, std::string_view prefabName, bool isResetPos) {
    return GetGO(path, prefabName, poolTrans, isResetPos);
}

GameObject* ObjectPool::GetGO(std::string_view path, std::string_view prefabName, Transform* parentTrans,
                              bool isResetPos) {
    const std::string key(prefabName);
    const std::string cloneName = key + "(Clone)";
    GameObject* go = nullptr;
    auto pooled = poolDic.find(cloneName);
    if (pooled != poolDic.end() && !pooled->second.empty()) {
        go = pooled->second.front();
        pooled->second.pop_front();
        go->transform().SetParent(parentTrans, true);
    } else {
        auto cached = GODic.find(key);
        const GameObject* tmpl = cached != GODic.end() ? cached->second.get() : nullptr;
        if (!tmpl) {
            const GameObject* loaded =
                LocalAssetMgr::Instance().Load_Prefab(path.empty() ? key : std::string(path) + "/" + key);
            // A missing template: the loader has logged it; there is nothing to copy.
            if (!loaded) return nullptr;
            auto& slot = GODic[key];
            slot = loaded->CloneDetached();
            tmpl = slot.get();
        }
        go = Engine::Get().scene().Instantiate(*tmpl, parentTrans);
    }
    go->SetName(cloneName);
    if (isResetPos) {
        go->transform().SetLocalPosition({0, 0, 0});
        go->transform().SetLocalEulerAngles({0, 0, 0});
    }
    go->SetActive(true);
    return go;
}

GameObject* ObjectPool::Recycle(GameObject* o, bool isResetParent) {
    poolDic[o->name()].push_back(o);
    if (isResetParent) o->transform().SetParent(poolTrans, true);
    o->SetActive(false);
    return o;
}

void ObjectPool::Clear() {
    poolDic.clear();
    allPoolDic.clear();
    GODic.clear();
}

size_t ObjectPool::PooledCount(std::string_view name) const {
    auto it = poolDic.find(name);
    return it == poolDic.end() ? 0 : it->second.size();
}
