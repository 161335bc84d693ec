#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/Prefetch.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Object.h"

namespace engine {

namespace {

// Broad phase: a uniform grid whose cell is twice the median collider extent,
// so a typical collider covers one or two cells per axis. The grid is a hash
// table from cell to a list of (collider) entries, rebuilt each frame in
// flat, reused arrays: an open-addressing table of cells and one array of
// entries linked per cell. A pair that shares several cells is tested only in
// the cell holding the low corner of the two bounds' intersection. Colliders
// that would cover many cells (the map, say) are kept out of the grid and
// tested against everything, which costs one pass per such collider. All
// buffers live across frames, so a steady frame allocates nothing.
constexpr int kCellBits = 21;
constexpr int32_t kCellLimit = 1 << (kCellBits - 1);  // coordinates are clamped to [-limit, limit - 1]
constexpr int64_t kMaxCellsPerCollider = 64;

struct Proxy {
    WorldShape shape;
    Vector3 lo, hi;
    std::array<int32_t, 3> c0{}, c1{};  // cell range covered, inclusive
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    const void* group = nullptr;
    uint64_t id = 0;
    bool trigger = false;
    bool large = false;
};

struct Cell {
    uint64_t key = 0;
    int32_t head = -1;  // first entry of the cell's list; -1 for an unused slot
};

struct CellEntry {
    uint32_t proxy;
    int32_t next;  // next entry of the same cell, -1 at the end
};

// One collider of the cell being searched, with its contact group at hand.
struct CellMate {
    const void* group;
    uint32_t proxy;
};

struct IdPair {
    uint64_t a, b;  // a < b
    friend bool operator==(const IdPair&, const IdPair&) = default;
    friend auto operator<=>(const IdPair&, const IdPair&) = default;
};

struct FoundPair {
    IdPair ids;
    uint32_t first, second;  // proxies of ids.a and ids.b
};

// The pairs overlapping in one frame, as a set: open addressing with linear
// probes, at most half full; {0, 0} marks a free slot (ids start at 1). The
// table is sized for the frame and emptied in one sweep, and keeps its
// storage, so a steady frame allocates nothing.
class PairSet {
public:
    void Reset(size_t expected) {
        size_t size = 64;
        while (size < 2 * expected) size *= 2;
        if (slots_.size() < size) {
            slots_.assign(size, IdPair{0, 0});
        } else {
            std::fill(slots_.begin(), slots_.end(), IdPair{0, 0});
        }
        shift_ = 64;
        for (size_t n = slots_.size(); n > 1; n >>= 1) --shift_;
        count_ = 0;
    }
    // False when the pair was there already.
    bool Insert(const IdPair& p) {
        IdPair& slot = slots_[SlotOf(p)];
        if (slot.a != 0) return false;
        slot = p;
        ++count_;
        return true;
    }
    bool Contains(const IdPair& p) const { return count_ > 0 && slots_[SlotOf(p)].a != 0; }
    void Clear() { Reset(0); }

private:
    // The pair's slot, or the free slot where it would go.
    size_t SlotOf(const IdPair& p) const {
        const size_t mask = slots_.size() - 1;
        size_t i = static_cast<size_t>(((p.a * 0x9E3779B97F4A7C15ull) ^ (p.b * 0xC2B2AE3D27D4EB4Full)) >> shift_);
        while (slots_[i].a != 0 && slots_[i] != p) i = (i + 1) & mask;
        return i;
    }
    std::vector<IdPair> slots_;
    int shift_ = 58;
    size_t count_ = 0;
};

struct Contact {
    Ref<GameObject> first, second;
};

// The id is fresh at every registration, so a collider that is switched off
// and on again starts its contacts anew.
struct Registered {
    Collider* collider;
    uint64_t id;
};

bool g_worldGone = false;

struct World {
    std::vector<Registered> colliders;
    uint64_t nextId = 1;
    bool inPass = false;
    Physics::ContactStats stats;

    std::vector<Proxy> proxies;
    std::vector<float> extents;
    std::vector<Cell> cells;  // size is a power of two
    int cellShift = 58;  // 64 - log2(cells.size())
    std::vector<uint32_t> usedCells;
    std::vector<CellEntry> entries;
    std::vector<CellMate> mates;
    std::vector<uint32_t> large;
    std::vector<FoundPair> found;
    PairSet previous, next;
    std::vector<uint32_t> fresh;  // indices into `found` of pairs not in `previous`
    std::vector<Contact> contacts;

    // The engine's scene may still unregister colliders while statics are torn down.
    ~World() { g_worldGone = true; }
};

World* GetWorld() {
    static World w;
    return g_worldGone ? nullptr : &w;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int32_t CellOf(float v, float invCell) {
    const float f = std::floor(v * invCell);
    return static_cast<int32_t>(std::clamp(f, static_cast<float>(-kCellLimit), static_cast<float>(kCellLimit - 1)));
}

uint64_t CellKey(int32_t x, int32_t y, int32_t z) {
    const auto u = [](int32_t c) { return static_cast<uint64_t>(static_cast<int64_t>(c) + kCellLimit); };
    return (u(x) << (2 * kCellBits)) | (u(y) << kCellBits) | u(z);
}

bool BoundsOverlap(const Proxy& a, const Proxy& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

void BuildProxies(World& w) {
    w.proxies.clear();
    w.extents.clear();
    const size_t n = w.colliders.size();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        // Colliders a few steps ahead, then their objects (activation and
        // transform), so that the misses of scattered planes overlap.
        if (i + 2 * kAhead < n) Prefetch(w.colliders[i + 2 * kAhead].collider, 64);
        if (i + kAhead < n) Prefetch(w.colliders[i + kAhead].collider->gameObject(), GameObject::kHotBytes);
        const Registered& r = w.colliders[i];
        Collider* c = r.collider;
        if (!c->IsActiveAndEnabled()) continue;  // destroyed this frame, not yet unregistered
        Proxy p;
        p.shape = c->ComputeWorldShape();
        p.shape.Bounds(p.lo, p.hi);
        if (!Finite(p.lo) || !Finite(p.hi)) continue;
        p.collider = c;
        p.object = c->gameObject();
        p.id = r.id;
        p.trigger = c->isTrigger();
        p.group = c->contactGroup();
        const Vector3 size = p.hi - p.lo;
        const float extent = std::max({size.x, size.y, size.z});
        if (extent > 0.0f) w.extents.push_back(extent);
        w.proxies.push_back(p);
    }
}

float ChooseCellSize(World& w) {
    if (w.extents.empty()) return 1.0f;
    auto mid = w.extents.begin() + static_cast<std::ptrdiff_t>(w.extents.size() / 2);
    std::nth_element(w.extents.begin(), mid, w.extents.end());
    return std::max(2.0f * *mid, 1e-4f);
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

void Physics::Register(Collider* c) {
    World* w = GetWorld();
    if (!w || c->registryIndex_ >= 0) return;
    c->registryIndex_ = static_cast<int>(w->colliders.size());
    w->colliders.push_back({c, w->nextId++});
}

void Physics::Unregister(Collider* c) {
    World* w = GetWorld();
    if (!w || c->registryIndex_ < 0) return;
    const auto idx = static_cast<size_t>(c->registryIndex_);
    w->colliders[idx] = w->colliders.back();
    w->colliders[idx].collider->registryIndex_ = static_cast<int>(idx);
    w->colliders.pop_back();
    c->registryIndex_ = -1;
}

size_t Physics::ColliderCount() {
    World* w = GetWorld();
    return w ? w->colliders.size() : 0;
}

const Physics::ContactStats& Physics::LastContactStats() {
    static const ContactStats none;
    World* w = GetWorld();
    return w ? w->stats : none;
}

void Physics::Clear() {
    World* w = GetWorld();
    if (!w) return;
    for (const Registered& r : w->colliders) r.collider->registryIndex_ = -1;
    w->colliders.clear();
    w->previous.Clear();
    w->proxies.clear();
    w->found.clear();
    if (!w->inPass) w->contacts.clear();  // being delivered; the dead objects are skipped
    w->stats = {};
}

bool Physics::Raycast(const Ray& ray, uint32_t layerMask, float maxDistance, RaycastHit* hit, bool hitTriggers) {
    World* w = GetWorld();
    const Vector3 dir = ray.direction.Normalized();
    if (!w || dir.SqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) return false;

    const Registered* best = nullptr;
    ShapeRayHit bestHit;
    for (const Registered& r : w->colliders) {
        Collider* c = r.collider;
        if (!c->IsActiveAndEnabled()) continue;
        if (!hitTriggers && c->isTrigger()) continue;
        if ((layerMask & Layers::MaskOf(c->layer())) == 0) continue;
        ShapeRayHit h;
        if (!RaycastShape(c->ComputeWorldShape(), ray.origin, dir, maxDistance, &h)) continue;
        if (!best || h.distance < bestHit.distance || (h.distance == bestHit.distance && r.id < best->id)) {
            best = &r;
            bestHit = h;
        }
    }
    if (!best) return false;
    if (hit) {
        hit->collider = best->collider;
        hit->transform = &best->collider->transform();
        hit->distance = bestHit.distance;
        hit->point = ray.origin + dir * bestHit.distance;
        hit->normal = bestHit.normal;
    }
    return true;
}

namespace {

void TestPair(World& w, uint32_t i, uint32_t j, const uint64_t* cellKey) {
    const Proxy& a = w.proxies[i];
    const Proxy& b = w.proxies[j];
    if (!a.trigger && !b.trigger) return;
    if (a.object == b.object) return;
    if (a.group && a.group == b.group) return;
    ++w.stats.candidateTests;
    if (!BoundsOverlap(a, b)) return;
    if (cellKey) {
        const int32_t x = std::max(a.c0[0], b.c0[0]);
        const int32_t y = std::max(a.c0[1], b.c0[1]);
        const int32_t z = std::max(a.c0[2], b.c0[2]);
        if (CellKey(x, y, z) != *cellKey) return;  // this pair is tested in another shared cell
    }
    if (!ShapesOverlap(a.shape, b.shape)) return;
    const bool aFirst = a.id < b.id;
    w.found.push_back({aFirst ? IdPair{a.id, b.id} : IdPair{b.id, a.id}, aFirst ? i : j, aFirst ? j : i});
}

void AddToCell(World& w, uint64_t key, uint32_t proxy) {
    // Fibonacci hashing: the product's top bits depend on every bit of the key.
    const size_t mask = w.cells.size() - 1;
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> w.cellShift);
    while (w.cells[slot].head >= 0 && w.cells[slot].key != key) slot = (slot + 1) & mask;
    Cell& cell = w.cells[slot];
    if (cell.head < 0) {
        cell.key = key;
        w.usedCells.push_back(static_cast<uint32_t>(slot));
    }
    w.entries.push_back({proxy, cell.head});
    cell.head = static_cast<int32_t>(w.entries.size() - 1);
}

// The pairs of one cell. Colliders of one contact group never meet, and a
// route's planes crowd the same cells: the cell's colliders are ordered by
// group so that each is compared only with those of the other groups (and,
// without a group, with everyone after it), never pair by pair with its own.
void TestCell(World& w, const Cell& cell) {
    w.mates.clear();
    for (int32_t e = cell.head; e >= 0; e = w.entries[static_cast<size_t>(e)].next) {
        const uint32_t proxy = w.entries[static_cast<size_t>(e)].proxy;
        w.mates.push_back({w.proxies[proxy].group, proxy});
    }
    const size_t k = w.mates.size();
    if (k < 2) return;
    const auto before = [](const CellMate& a, const CellMate& b) {
        return std::less<const void*>()(a.group, b.group) || (a.group == b.group && a.proxy < b.proxy);
    };
    std::sort(w.mates.begin(), w.mates.end(), before);
    for (size_t run = 0; run < k;) {
        const void* group = w.mates[run].group;
        size_t end = run + 1;
        while (end < k && w.mates[end].group == group) ++end;
        for (size_t a = run; a < end; ++a)
            for (size_t b = group ? end : a + 1; b < k; ++b) {
                ++w.stats.cellPairs;
                TestPair(w, w.mates[a].proxy, w.mates[b].proxy, &cell.key);
            }
        run = end;
    }
}

void FindPairs(World& w) {
    w.large.clear();
    w.found.clear();
    w.entries.clear();
    const float invCell = 1.0f / ChooseCellSize(w);
    const auto n = static_cast<uint32_t>(w.proxies.size());
    size_t entryCount = 0;
    for (uint32_t i = 0; i < n; ++i) {
        Proxy& p = w.proxies[i];
        p.c0 = {CellOf(p.lo.x, invCell), CellOf(p.lo.y, invCell), CellOf(p.lo.z, invCell)};
        p.c1 = {CellOf(p.hi.x, invCell), CellOf(p.hi.y, invCell), CellOf(p.hi.z, invCell)};
        int64_t count = 1;
        for (size_t k = 0; k < 3; ++k) count *= static_cast<int64_t>(p.c1[k]) - p.c0[k] + 1;
        p.large = count > kMaxCellsPerCollider;
        if (p.large)
            w.large.push_back(i);
        else
            entryCount += static_cast<size_t>(count);
    }
    // At most half full, so probes stay short; grows only when the world does.
    size_t tableSize = 64;
    while (tableSize < 2 * entryCount) tableSize *= 2;
    if (w.cells.size() < tableSize) w.cells.assign(tableSize, Cell{});
    w.cellShift = 64;
    for (size_t s = w.cells.size(); s > 1; s >>= 1) --w.cellShift;

    for (uint32_t i = 0; i < n; ++i) {
        const Proxy& p = w.proxies[i];
        if (p.large) continue;
        for (int32_t x = p.c0[0]; x <= p.c1[0]; ++x)
            for (int32_t y = p.c0[1]; y <= p.c1[1]; ++y)
                for (int32_t z = p.c0[2]; z <= p.c1[2]; ++z) AddToCell(w, CellKey(x, y, z), i);
    }
    for (uint32_t slot : w.usedCells) {
        const Cell& cell = w.cells[slot];
        TestCell(w, cell);
    }
    for (uint32_t slot : w.usedCells) w.cells[slot].head = -1;
    w.usedCells.clear();

    for (uint32_t l : w.large)
        for (uint32_t j = 0; j < n; ++j)
            if (j != l && (!w.proxies[j].large || j > l)) TestPair(w, l, j, nullptr);
}

// New pairs are those found now and not in the previous frame's set; they
// are delivered in the order of their ids, whatever order the grid found
// them in.
void DiffPairs(World& w) {
    w.next.Reset(w.found.size());
    w.fresh.clear();
    w.contacts.clear();
    for (uint32_t i = 0; i < w.found.size(); ++i) {
        const IdPair& ids = w.found[i].ids;
        if (w.next.Insert(ids) && !w.previous.Contains(ids)) w.fresh.push_back(i);
    }
    std::sort(w.fresh.begin(), w.fresh.end(),
              [&w](uint32_t a, uint32_t b) { return w.found[a].ids < w.found[b].ids; });
    for (const uint32_t i : w.fresh)
        w.contacts.push_back({w.proxies[w.found[i].first].object, w.proxies[w.found[i].second].object});
    std::swap(w.previous, w.next);
}

void Deliver(const Ref<GameObject>& receiver, const Ref<GameObject>& other) {
    GameObject* r = receiver.Get();
    if (!r) return;
    // Components added by a handler join from the next contact on; indices stay
    // valid because components are only removed at the end of the frame.
    const size_t n = r->components().size();
    for (size_t i = 0; i < n && i < r->components().size(); ++i) {
        if (!receiver.IsAlive() || !other.IsAlive()) return;
        Component* c = r->components()[i].get();
        if (c->IsActiveAndEnabled()) c->OnTriggerEnter(other.Get());
    }
}

}  // namespace

void Physics::UpdateContacts() {
    World* w = GetWorld();
    if (!w || w->inPass) return;  // a handler that steps physics again is ignored
    w->inPass = true;
    struct PassGuard {
        World* w;
        ~PassGuard() { w->inPass = false; }
    } guard{w};
    w->stats = {};
    BuildProxies(*w);
    FindPairs(*w);
    DiffPairs(*w);
    w->stats.colliders = w->proxies.size();
    w->stats.overlappingPairs = w->found.size();
    w->stats.newPairs = w->contacts.size();
    // The contact list is not touched by anything a handler can call, since
    // nested passes are refused above.
    for (const Contact& c : w->contacts) {
        Deliver(c.first, c.second);
        Deliver(c.second, c.first);
    }
    w->contacts.clear();
}

}  // namespace engine
