// Keeps deactivated scene objects (planes, route pieces, effects, labels) for
// reuse, oldest recycled first, and loads each template once. Objects are
// matched by name only. What waits under a name keeps its storage from one
// use to the next (steady play allocates nothing here), and the pool gives
// back what it has not needed for a while: when every one of more than
// kKeepIdle objects under a name waited through a whole kTrimWindow, half of
// those beyond kKeepIdle are destroyed, once per window, so a burst (a mass
// crash) shrinks back over a few minutes while the everyday spares stay.
// Objects warmed at boot (Warm) are never trimmed below the number warmed.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // Makes `count` objects of the template wait under its name, so that as
    // many can be out at once without making any: those already waiting are
    // taken, the rest made, each handed to `prepare` (for what the game adds
    // on first use) and all then returned together. Being out at once, they
    // grow the per-frame lists of what is awake to their number now rather
    // than in play. Trimming keeps at least `count` waiting under the name.
    // Warming draws nothing from the particles' random sequence, so the
    // effects shown later look as they would have without it.
    void Warm(std::string_view path, std::string_view prefabName, size_t count,
              const std::function<void(engine::GameObject&)>& prepare = {});
    // Makes `count` new objects of the template and leaves them waiting, as
    // Warm does but without taking those already waiting (so a warm spread
    // over frames makes a few at a time) and without raising what trimming
    // keeps. Returns how many it made (fewer only for a missing template).
    size_t Grow(std::string_view path, std::string_view prefabName, size_t count,
                const std::function<void(engine::GameObject&)>& prepare = {});
    // The fewest kept under `name` whatever the trimming.
    size_t KeptAtLeast(std::string_view name) const;
    engine::Transform* GetTrans() const { return poolTrans; }
    engine::Transform* PoolTrans() const { return poolTrans; }
    void Clear();

    // Objects waiting under `name` (tests and the scenario dump).
    size_t PooledCount(std::string_view name) const;

    // Seconds of unscaled time after which what no one took is trimmed.
    static constexpr double kTrimWindow = 60.0;
    // Idle objects kept under each name whatever the trimming.
    static constexpr size_t kKeepIdle = 8;

private:
    // The objects waiting under one name, oldest first, in a ring that keeps
    // its storage.
    struct Waiting {
        std::vector<engine::GameObject*> ring;
        size_t head = 0;
        size_t count = 0;
        size_t fewest = 0;  // the fewest waiting since the window began
        size_t warmed = 0;  // kept whatever the trimming (Warm)
        void Push(engine::GameObject* o);
        engine::GameObject* Pop();
        engine::GameObject* PopNewest();
    };
    void TrimIdle();

    // `fresh`: a new object even when some wait under the name.
    engine::GameObject* GetGO(std::string_view path, std::string_view prefabName, engine::Transform* parentTrans,
                              bool isResetPos, bool fresh = false);
    // Takes `count` out together (new ones only when `fresh`), each handed to
    // `prepare`, and returns them all; the objects taken, in order.
    std::vector<engine::GameObject*> OutAndBack(std::string_view path, std::string_view prefabName, size_t count,
                                                bool fresh, const std::function<void(engine::GameObject&)>& prepare);

    std::map<std::string, Waiting, std::less<>> poolDic;
    // The pool holds each template with the resource cache, so it does not
    // depend on the cache staying put.
    std::map<std::string, std::shared_ptr<const engine::GameObject>, std::less<>> GODic;
    engine::Transform* poolTrans = nullptr;
    double windowStart = 0.0;
};
