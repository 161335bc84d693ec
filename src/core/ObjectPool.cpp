/*
 * Keeps recycled objects for reuse, in one ring per object name, and the prefab templates they are
 * copied from. GetGO takes the longest-waiting object or copies the template, and Recycle files
 * the object back under its name, so the "(Clone)" name links the two. Both first call TrimIdle,
 * which thins out rings that stayed fuller than needed over a time window. Warm and Grow fill a
 * ring ahead of use by taking objects out and putting them back. Init has to run first, as it
 * creates the parent for waiting objects.
 */
#include "core/ObjectPool.h"

#include <algorithm>
#include <cstdint>

#include "core/LocalAssetMgr.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleRandom.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

using engine::Engine;
using engine::GameObject;
using engine::Transform;

ObjectPool::ObjectPool() = default;
ObjectPool::~ObjectPool() = default;

void ObjectPool::Init() {
    poolTrans = &Engine::Get().scene().CreateGameObject("Pool")->transform();
    windowStart = engine::Time::unscaledTime;
}

// Grows before the modulo below, so an empty ring never divides by zero. With 8 slots, head 3 and
// count 8, slots 3 to 7 and then 0 to 2 move to 0 to 7 of 16, and the new object lands in slot 8.
void ObjectPool::Waiting::Push(GameObject* o) {
    if (count == ring.size()) {
        // Full: unroll into a larger ring, oldest first.
        std::vector<GameObject*> larger(std::max<size_t>(8, ring.size() * 2), nullptr);
        for (size_t i = 0; i < count; ++i) larger[i] = ring[(head + i) % ring.size()];
        ring.swap(larger);
        head = 0;
    }
    ring[(head + count) % ring.size()] = o;
    ++count;
}

// Takes the oldest object. The ring must not be empty; GetGO checks count first. fewest records
// the lowest level since the last trim.
GameObject* ObjectPool::Waiting::Pop() {
    GameObject* o = ring[head];
    head = (head + 1) % ring.size();
    --count;
    fewest = std::min(fewest, count);
    return o;
}

GameObject* ObjectPool::Waiting::PopNewest() {
    --count;
    fewest = std::min(fewest, count);
    // With 8 slots, head 6 and four waiting, count has dropped to 3 and the newest sits in slot (6
    // + 3) % 8 = 1.
    return ring[(head + count) % ring.size()];
}

void ObjectPool::TrimIdle() {
    const double now = engine::Time::unscaledTime;
    if (now - windowStart < kTrimWindow) return;
    windowStart = now;
    for (auto& [name, waiting] : poolDic) {
        // Objects below the window's lowest level were never needed in it; the min guards against
        // fewest exceeding the present count.
        const size_t idle = std::min(waiting.fewest, waiting.count);
        const size_t keep = std::max(kKeepIdle, waiting.warmed);
        // Half the surplus goes, rounded up: 11 idle with 4 to keep destroys (7 + 1) / 2 = 4, and
        // a surplus of 1 still goes. Repeated windows approach the kept amount in steps.
        if (idle > keep)
            for (size_t n = (idle - keep + 1) / 2; n > 0; --n) Engine::Get().scene().Destroy(waiting.PopNewest());
        // The next window starts from what is left.
        waiting.fewest = waiting.count;
    }
}

GameObject* ObjectPool::Get(std::string_view prefabName, Transform* parentTrans, bool isResetPos) {
    return GetGO({}, prefabName, parentTrans, isResetPos);
}
// Without a parent given, the object stays under the pool's own transform.
GameObject* ObjectPool::Get(std::string_view prefabName, bool isResetPos) {
    return GetGO({}, prefabName, poolTrans, isResetPos);
}
GameObject* ObjectPool::Get(std::string_view path, std::string_view prefabName, Transform* parentTrans, bool isResetPos) {
    return GetGO(path, prefabName, parentTrans, isResetPos);
}
GameObject* ObjectPool::Get(std::string_view path, std::string_view prefabName, bool isResetPos) {
    return GetGO(path, prefabName, poolTrans, isResetPos);
}

// Returns null only when the template cannot be loaded. The path matters just for a name's first
// load: rings and templates are keyed by name alone, so later calls reuse them whatever path they
// pass. With fresh set, waiting objects are passed over and a new copy is made.
GameObject* ObjectPool::GetGO(std::string_view path, std::string_view prefabName, Transform* parentTrans,
                              bool isResetPos, bool fresh) {
    TrimIdle();
    // The clone's name is put together on the stack: taking an object from
    // the pool allocates nothing, whatever the length of its name.
    constexpr std::string_view kClone = "(Clone)";
    char nameBuffer[128];
    std::string longName;
    std::string_view cloneName;
    // Names up to 121 characters fit with the 7 of "(Clone)"; longer ones fall back to a heap
    // string.
    if (prefabName.size() + kClone.size() <= sizeof nameBuffer) {
        std::copy(prefabName.begin(), prefabName.end(), nameBuffer);
        std::copy(kClone.begin(), kClone.end(), nameBuffer + prefabName.size());
        cloneName = std::string_view(nameBuffer, prefabName.size() + kClone.size());
    } else {
        longName = std::string(prefabName) + std::string(kClone);
        cloneName = longName;
    }
    GameObject* go = nullptr;
    auto pooled = poolDic.find(cloneName);
    if (!fresh && pooled != poolDic.end() && pooled->second.count > 0) {
        go = pooled->second.Pop();
        go->transform().SetParent(parentTrans, true);
    } else {
        const std::string key(prefabName);
        auto cached = GODic.find(key);
        const GameObject* tmpl = cached != GODic.end() ? cached->second.get() : nullptr;
        if (!tmpl) {
            auto loaded = LocalAssetMgr::Instance().Share_Prefab(path.empty() ? key : std::string(path) + "/" + key);
            // A missing template: the loader has logged it; there is nothing to copy.
            if (!loaded) return nullptr;
            tmpl = loaded.get();
            GODic[key] = std::move(loaded);
        }
        go = Engine::Get().scene().Instantiate(*tmpl, parentTrans);
    }
    // Recycle looks the ring up by this name, so a copy must carry it; the comparison avoids
    // building a string when it already does.
    if (go->name() != cloneName) go->SetName(std::string(cloneName));
    if (isResetPos) {
        go->transform().SetLocalPosition({0, 0, 0});
        go->transform().SetLocalEulerAngles({0, 0, 0});
    }
    go->SetActive(true);
    return go;
}

// Hand an object back once per Get: nothing here looks for duplicates, and a second entry would
// give it to two users.
GameObject* ObjectPool::Recycle(GameObject* o, bool isResetParent) {
    TrimIdle();
    auto it = poolDic.find(o->name());
    if (it == poolDic.end()) it = poolDic.emplace(o->name(), Waiting{}).first;
    it->second.Push(o);
    if (isResetParent) o->transform().SetParent(poolTrans, true);
    o->SetActive(false);
    return o;
}

std::vector<GameObject*> ObjectPool::OutAndBack(std::string_view path, std::string_view prefabName, size_t count,
                                                bool fresh, const std::function<void(GameObject&)>& prepare) {
    // The particle random state is put back at the end, so filling a pool does not shift later
    // random effects.
    const uint32_t particleSeeds = engine::ParticleRandom::State();
    std::vector<GameObject*> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        GameObject* go = GetGO(path, prefabName, poolTrans, false, fresh);
        if (!go) break;  // a missing template: the loader has logged it
        if (prepare) prepare(*go);
        out.push_back(go);
    }
    // Objects return only after all are out; returned one by one, the same object could be taken
    // again and the ring would not grow.
    for (GameObject* go : out) Recycle(go, true);
    engine::ParticleRandom::Seed(particleSeeds);
    return out;
}

// Ensures count objects exist in the ring: with 5 waiting and a count of 8, three are made. The
// number reached becomes a floor for TrimIdle and never drops in later calls.
void ObjectPool::Warm(std::string_view path, std::string_view prefabName, size_t count,
                      const std::function<void(GameObject&)>& prepare) {
    const std::vector<GameObject*> out = OutAndBack(path, prefabName, count, false, prepare);
    if (!out.empty()) {
        Waiting& waiting = poolDic.find(out.front()->name())->second;
        waiting.warmed = std::max(waiting.warmed, out.size());
    }
}

// Adds count new copies on top of those waiting, without raising the trim floor, and returns how
// many were made.
size_t ObjectPool::Grow(std::string_view path, std::string_view prefabName, size_t count,
                        const std::function<void(GameObject&)>& prepare) {
    return OutAndBack(path, prefabName, count, true, prepare).size();
}

size_t ObjectPool::KeptAtLeast(std::string_view name) const {
    auto it = poolDic.find(name);
    return std::max(kKeepIdle, it == poolDic.end() ? 0 : it->second.warmed);
}

// Forgets the waiting objects without destroying them and releases the pool's hold on the
// templates; warmed floors are lost too.
void ObjectPool::Clear() {
    poolDic.clear();
    GODic.clear();
}

size_t ObjectPool::PooledCount(std::string_view name) const {
    auto it = poolDic.find(name);
    return it == poolDic.end() ? 0 : it->second.count;
}
