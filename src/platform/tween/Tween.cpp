/*
 * Builds the tweens that move, scale, turn or lead a transform along a path, or run a plain value
 * through a getter and setter. Each public function wraps its end value in a driver and passes
 * that to TweenManager with a duration, a target address and a liveness token. A driver has two
 * halves: Begin reads the current value as the start and returns the size of the change, and Apply
 * writes the value for a point `t` and a count of whole cycles. Apply uses what Begin stored, so
 * Begin has to run first. Driver blocks and path storage are recycled through static lists without
 * locks.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenDriver.h"
#include "platform/tween/TweenManager.h"

namespace engine {

namespace {

// `t` is not clamped, and ApplyBetween relies on that: from 0 to 10, 2.5 gives 25. For plain
// floats argument-dependent lookup finds nothing, so this overload has to be declared before the
// templates that call it.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return Vector2::LerpUnclamped(a, b, t); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); }
// Channels are not clamped either, so a `t` outside 0..1 can take them past both colours.
Color Lerp(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

float Distance(float a, float b) { return std::fabs(b - a); }
float Distance(Vector2 a, Vector2 b) { return Vector2::Distance(a, b); }
float Distance(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b); }
// Treats a colour as a point in four dimensions with alpha weighing as much as red: opaque black
// to opaque white is sqrt(3), about 1.73.
float Distance(const Color& a, const Color& b) {
    const float dr = b.r - a.r, dg = b.g - a.g, db = b.b - a.b, da = b.a - a.a;
    return std::sqrt(dr * dr + dg * dg + db * db + da * da);
}

// Every tween makes a driver and drops it when it ends, and a flying plane
// starts a move and a turn at every point of its path. Each driver class
// keeps the blocks of its ended drivers for the next ones, so once as many
// are alive as ever were, starting a tween allocates nothing. The blocks are
// kept for the whole run, like the manager's records. Main thread only.
template <class D>
class PooledDriver {
public:
    static void* operator new(std::size_t size) {
        // The list holds blocks of exactly sizeof(D), so a request of another size must not take
        // one.
        if (size == sizeof(D) && free_) {
            FreeBlock* block = free_;
            free_ = block->next;
            return block;
        }
        // A freed block has to hold the list link, so it is never made smaller than a FreeBlock,
        // even for a tiny driver.
        return ::operator new(std::max(size, sizeof(FreeBlock)));
    }
    // Drivers are deleted through a TweenDriver pointer; its virtual destructor makes the deletion
    // arrive here with the size of the real class.
    static void operator delete(void* p, std::size_t size) noexcept {
        if (!p) return;
        if (size != sizeof(D)) {
            ::operator delete(p);
            return;
        }
        // The link is built inside the dead driver's own memory. The old head is read into `next`
        // before `free_` changes, so the last block freed is the first reused.
        free_ = ::new (p) FreeBlock{free_};
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // One list for each driver class, since each D instantiates its own copy; blocks of different
    // classes never mix.
    static inline FreeBlock* free_ = nullptr;
};

// A tween's value at `t` of its cycle after `cycles` whole ones: the exact
// end points, not a lerp that may round next to them.
template <class T, class Setter>
void ApplyBetween(const T& start, const T& end, float t, int cycles, Setter&& set) {
    // The end points are exact in cycle zero only, because later cycles run on beyond `end`: from
    // 0 to 10 with cycles 1 and t 1, the value is Lerp at 2, which is 20.
    if (cycles == 0 && t == 1.0f)
        set(end);
    else if (cycles == 0 && t == 0.0f)
        set(start);
    else
        set(Lerp(start, end, static_cast<float>(cycles) + t));
}

template <class T>
class ValueDriver final : public TweenDriver, public PooledDriver<ValueDriver<T>> {
public:
    ValueDriver(std::function<T()> get, std::function<void(T)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    float Begin() override {
        // Read here and not in the constructor, so a change made to the value between creation and
        // Begin is taken into account.
        start_ = get_();
        return Distance(start_, end_);
    }
    void Apply(float t, int cycles) override { ApplyBetween(start_, end_, t, cycles, set_); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T start_{};
    T end_;
};

template <class T>
Tweener MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
                  const void* target, std::weak_ptr<bool> alive) {
    // `target` is passed on as a bare address and not dereferenced here; it need not be the object
    // that the setter writes to.
    return TweenManager::Get().Create(
        std::make_unique<ValueDriver<T>>(std::move(getter), std::move(setter), end), duration, target,
        std::move(alive));
}

// A transform's position, local position or scale: the same values as a
// getter and setter pair would give, without calling through two
// std::function objects (a flying plane's move is the most common tween).
class TransformVectorDriver final : public TweenDriver, public PooledDriver<TransformVectorDriver> {
public:
    enum class Field { Position, LocalPosition, LocalScale };
    // Keeps a reference, not ownership: the transform must still exist whenever Begin or Apply
    // runs.
    TransformVectorDriver(Transform& t, Field field, Vector3 end) : t_(t), field_(field), end_(end) {}
    float Begin() override {
        start_ = Get();
        return Distance(start_, end_);
    }
    void Apply(float t, int cycles) override {
        ApplyBetween(start_, end_, t, cycles, [this](Vector3 v) { Set(v); });
    }

private:
    Vector3 Get() const {
        switch (field_) {
            case Field::Position: return t_.position();
            case Field::LocalPosition: return t_.localPosition();
            case Field::LocalScale: break;
        }
        return t_.localScale();
    }
    void Set(const Vector3& v) {
        switch (field_) {
            case Field::Position: t_.SetPosition(v); return;
            case Field::LocalPosition: t_.SetLocalPosition(v); return;
            case Field::LocalScale: t_.SetLocalScale(v); return;
        }
    }

    Transform& t_;
    Field field_;
    Vector3 start_{};
    Vector3 end_;
};

// A transform without a game object yields an empty token, which carries no information about the
// transform's lifetime.
std::weak_ptr<bool> TokenOf(const Transform& t) {
    return t.gameObject() ? t.gameObject()->AliveToken() : std::weak_ptr<bool>{};
}

class EulerDriver final : public TweenDriver, public PooledDriver<EulerDriver> {
public:
    EulerDriver(Transform& t, Vector3 end, bool local) : t_(t), end_(end), local_(local) {}
    float Begin() override {
        start_ = local_ ? t_.localEulerAngles() : t_.eulerAngles();
        // Each axis is interpolated by its own DeltaAngle, not by end_ - start_. With start 350,
        // end 10 and a delta of 20, half way is 360 rather than 180.
        delta_ = {Mathf::DeltaAngle(start_.x, end_.x), Mathf::DeltaAngle(start_.y, end_.y),
                  Mathf::DeltaAngle(start_.z, end_.z)};
        // The size of the turn is that of the axis that turns most: deltas of 30, -90 and 10
        // return 90.
        return std::max({std::fabs(delta_.x), std::fabs(delta_.y), std::fabs(delta_.z)});
    }
    void Apply(float t, int cycles) override {
        // The first cycle finishes on the angles the caller gave, not on start plus delta, which
        // may be whole turns away (350 + 20 is 370, not 10). Later cycles keep adding: cycles 1
        // and t 0.5 give one and a half deltas.
        const Vector3 e = (cycles == 0 && t == 1.0f) ? end_ : start_ + delta_ * (static_cast<float>(cycles) + t);
        if (local_)
            t_.SetLocalEulerAngles(e);
        else
            t_.SetEulerAngles(e);
    }

private:
    Transform& t_;
    Vector3 end_;
    bool local_;
    Vector3 start_{};
    Vector3 delta_{};
};

class LookAtDriver final : public TweenDriver, public PooledDriver<LookAtDriver> {
public:
    LookAtDriver(Transform& t, Vector3 point, Vector3 up) : t_(t), point_(point), up_(up) {}
    float Begin() override {
        start_ = t_.rotation();
        // The direction is fixed here; if the transform moves during the tween, the end rotation
        // is not worked out again.
        const Vector3 d = point_ - t_.position();
        // Closer than about 1e-6 units to the point there is no usable direction, so the end
        // equals the start and the tween turns nothing.
        end_ = d.SqrMagnitude() > 1e-12f ? Quaternion::LookRotation(d, up_) : start_;
        return Quaternion::Angle(start_, end_);
    }
    // The cycle count is ignored, so each cycle repeats the same turn instead of adding to the
    // last one.
    void Apply(float t, int /*cycles*/) override {
        t_.SetRotation(t == 1.0f ? end_ : Quaternion::Slerp(start_, end_, t));
    }

private:
    Transform& t_;
    Vector3 point_;
    Vector3 up_;
    Quaternion start_{};
    Quaternion end_{};
};

class PathDriver final : public TweenDriver, public PooledDriver<PathDriver> {
public:
    PathDriver(Transform& t, std::vector<Vector3> waypoints, PathType type, bool local)
        : t_(t), type_(type), local_(local) {
        TakeSpare();
        // The moved-in vector replaces the spare's waypoint storage, so this constructor gains
        // only the spare's curve.
        waypoints_ = std::move(waypoints);
        curve_.Reserve(waypoints_.size() + 1);
    }
    PathDriver(Transform& t, std::span<const Vector3> waypoints, PathType type, bool local)
        : t_(t), type_(type), local_(local) {
        // Must come before the assignment: TakeSpare overwrites `waypoints_`. The copy then reuses
        // the spare's capacity, and the caller's span need only last for this call.
        TakeSpare();
        waypoints_.assign(waypoints.begin(), waypoints.end());
        curve_.Reserve(waypoints_.size() + 1);
    }
    ~PathDriver() override {
        // The path and curve storage goes to the next path tween (a few kept).
        std::vector<Spare>& spares = Spares();
        // With the list full, the storage is simply freed along with the driver.
        if (spares.size() >= kKeptSpares) return;
        waypoints_.clear();
        // Spares() reserved room for kKeptSpares entries, so this push never reallocates inside
        // the destructor.
        spares.push_back({std::move(waypoints_), std::move(curve_)});
    }
    float Begin() override {
        // The transform's position at this moment becomes the start of the curve, which is why
        // room for one point more than the waypoints is reserved.
        curve_.Build(local_ ? t_.localPosition() : t_.position(), waypoints_, type_);
        return curve_.Length();
    }
    void Apply(float t, int cycles) override {
        // Each whole cycle moves the path on by its first-to-last offset, so the next one starts
        // where the last ended: a path from x = 0 to x = 4 is shifted by 8 after two cycles. A
        // closed path gets no shift.
        const Vector3 shift = cycles == 0 ? Vector3{}
                                          : (curve_.points().back() - curve_.points().front()) *
                                                static_cast<float>(cycles);
        const Vector3 p = curve_.Evaluate(t);
        if (local_)
            t_.SetLocalPosition(p + shift);
        else
            t_.SetPosition(p + shift);
        // Face gets `p` without the shift, because it subtracts points of the unshifted curve from
        // it.
        if (lookAhead_ > 0.0f) Face(std::clamp(t, 0.0f, 1.0f), p);
    }
    // Zero turns facing off. The limit of 0.5 keeps the backward sample in Face on the path: it is
    // used only when t + ahead exceeds 1, so t is then above 0.5 and t - ahead above 0.
    void SetLookAhead(float ahead) override { lookAhead_ = std::clamp(ahead, 0.0f, 0.5f); }

private:
    void Face(float t, const Vector3& p) {
        // Near the end there is nothing ahead: keep the direction of arrival.
        const Vector3 d = t + lookAhead_ <= 1.0f ? curve_.Evaluate(t + lookAhead_) - p
                                                 : p - curve_.Evaluate(t - lookAhead_);
        // Where both samples coincide there is no direction, and the transform keeps its rotation.
        if (d.SqrMagnitude() < 1e-12f) return;
        const Quaternion q = Quaternion::LookRotation(d);
        // A local path has its points in the parent's space, so its direction has to be applied as
        // a local rotation.
        if (local_)
            t_.SetLocalRotation(q);
        else
            t_.SetRotation(q);
    }

public:
    // Makes room for `tweens` path tweens of up to `points` points.
    static void Reserve(size_t tweens, size_t points) {
        std::vector<Spare>& spares = Spares();
        // Only tops the list up to the limit: spares already kept are not enlarged, and a repeated
        // call may add nothing.
        for (size_t i = spares.size(); i < std::min(tweens, kKeptSpares); ++i) {
            Spare spare;
            spare.waypoints.reserve(points);
            spare.curve.Reserve(points + 1);
            spares.push_back(std::move(spare));
        }
        // The drivers' own blocks: made together, then all handed back.
        std::vector<void*> blocks;
        blocks.reserve(tweens);
        // All blocks are taken before any is returned, otherwise the same one would come back
        // every time. Free blocks are used first, so the list ends with at least `tweens` blocks,
        // not that many extra; kKeptSpares does not limit them.
        for (size_t i = 0; i < tweens; ++i) blocks.push_back(PathDriver::operator new(sizeof(PathDriver)));
        for (void* block : blocks) PathDriver::operator delete(block, sizeof(PathDriver));
    }

private:
    // Storage of ended path tweens: the flying bonus starts one at every hop.
    struct Spare {
        std::vector<Vector3> waypoints;
        PathCurve curve;
    };
    static constexpr size_t kKeptSpares = 8;
    // Never destroyed: tweens ended while statics are torn down at exit still return theirs.
    static std::vector<Spare>& Spares() {
        static auto* spares = [] {
            auto* v = new std::vector<Spare>();
            v->reserve(kKeptSpares);
            return v;
        }();
        return *spares;
    }
    void TakeSpare() {
        std::vector<Spare>& spares = Spares();
        // Without a spare the members stay empty and allocate as they are filled.
        if (spares.empty()) return;
        waypoints_ = std::move(spares.back().waypoints);
        curve_ = std::move(spares.back().curve);
        spares.pop_back();
    }

    Transform& t_;
    std::vector<Vector3> waypoints_;
    PathType type_;
    bool local_;
    float lookAhead_ = 0.0f;
    PathCurve curve_;
};

Tweener MakeTransform(Transform& t, std::unique_ptr<TweenDriver> d, float duration) {
    // The transform's address is the target, the same address DOKill passes.
    return TweenManager::Get().Create(std::move(d), duration, &t, TokenOf(t));
}

}  // namespace

namespace Tweens {

Tweener To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
           const void* target, std::weak_ptr<bool> alive) {
    return MakeValue<float>(std::move(getter), std::move(setter), end, duration, target, std::move(alive));
}
Tweener To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration,
           const void* target, std::weak_ptr<bool> alive) {
    return MakeValue<Vector2>(std::move(getter), std::move(setter), end, duration, target, std::move(alive));
}
Tweener To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration,
           const void* target, std::weak_ptr<bool> alive) {
    return MakeValue<Vector3>(std::move(getter), std::move(setter), end, duration, target, std::move(alive));
}
Tweener To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration,
           const void* target, std::weak_ptr<bool> alive) {
    return MakeValue<Color>(std::move(getter), std::move(setter), end, duration, target, std::move(alive));
}
Tweener ToField(float& field, float end, float duration, const void* target, std::weak_ptr<bool> alive) {
    // The lambdas hold the field's address, so the field must stay in place for as long as the
    // driver may call them.
    float* f = &field;
    return MakeValue<float>([f] { return *f; }, [f](float v) { *f = v; }, end, duration, target,
                            std::move(alive));
}

// To reach the transform tweens made here, pass the Transform's address, not that of its game
// object.
int Kill(const void* target, bool complete) { return TweenManager::Get().Kill(target, complete); }
int KillAll() { return TweenManager::Get().KillAll(); }
bool IsTweening(const void* target) { return TweenManager::Get().IsTweening(target); }
int ActiveCount() { return TweenManager::Get().ActiveCount(); }

}  // namespace Tweens

Tweener DOMove(Transform& t, Vector3 end, float duration) {
    using Field = TransformVectorDriver::Field;
    return MakeTransform(t, std::make_unique<TransformVectorDriver>(t, Field::Position, end), duration);
}

Tweener DOLocalMove(Transform& t, Vector3 end, float duration) {
    using Field = TransformVectorDriver::Field;
    return MakeTransform(t, std::make_unique<TransformVectorDriver>(t, Field::LocalPosition, end), duration);
}

Tweener DOScale(Transform& t, Vector3 end, float duration) {
    using Field = TransformVectorDriver::Field;
    return MakeTransform(t, std::make_unique<TransformVectorDriver>(t, Field::LocalScale, end), duration);
}

Tweener DOScale(Transform& t, float uniformEnd, float duration) {
    // All three axes end equal, whatever the start: (1, 2, 3) with an end of 2 finishes at (2, 2,
    // 2).
    return DOScale(t, Vector3{uniformEnd, uniformEnd, uniformEnd}, duration);
}

Tweener DORotate(Transform& t, Vector3 eulerEnd, float duration) {
    return MakeTransform(t, std::make_unique<EulerDriver>(t, eulerEnd, false), duration);
}

Tweener DOLocalRotate(Transform& t, Vector3 eulerEnd, float duration) {
    return MakeTransform(t, std::make_unique<EulerDriver>(t, eulerEnd, true), duration);
}

Tweener DOLookAt(Transform& t, Vector3 worldPoint, float duration, Vector3 up) {
    return MakeTransform(t, std::make_unique<LookAtDriver>(t, worldPoint, up), duration);
}

Tweener DOPath(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type) {
    // The caller's vector is moved through to the driver, so passing a temporary copies no points.
    return MakeTransform(t, std::make_unique<PathDriver>(t, std::move(waypoints), type, false), duration);
}

Tweener DOLocalPath(Transform& t, std::span<const Vector3> waypoints, float duration, PathType type) {
    return MakeTransform(t, std::make_unique<PathDriver>(t, waypoints, type, true), duration);
}

// Serves DOPath as well, since both kinds of path use the same driver class and spare list.
void ReserveLocalPaths(size_t tweens, size_t points) { PathDriver::Reserve(tweens, points); }

int DOKill(Transform& t, bool complete) { return Tweens::Kill(&t, complete); }

}  // namespace engine
