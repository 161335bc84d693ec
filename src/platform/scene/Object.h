// Base of everything the scene owns (objects and components): a liveness
// token so that a non-owning Ref can tell a destroyed object from a live one.
#pragma once
#include <memory>

namespace engine {

class Object {
public:
    Object() : alive_(std::make_shared<bool>(true)) {}
    Object(const Object&) : alive_(std::make_shared<bool>(true)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { *alive_ = false; }

    // True from the Destroy() call on; the object itself is freed at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }
    std::weak_ptr<bool> AliveToken() const { return alive_; }

protected:
    friend class Scene;
    void MarkDestroyPending() { destroyPending_ = true; }

private:
    std::shared_ptr<bool> alive_;
    bool destroyPending_ = false;
};

// Non-owning link to a scene object or component that knows when its target
// is gone (destroyed with Destroy(), or freed with its owner).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) token_ = p->AliveToken();
    }
    // Live means: not freed and not waiting for destruction.
    bool IsAlive() const {
        auto t = token_.lock();
        return ptr_ && t && *t && !ptr_->IsDestroyPending();
    }
    explicit operator bool() const { return IsAlive(); }
    T* Get() const { return IsAlive() ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<bool> token_;
};

}  // namespace engine
