// One value of a message's argument array. Holds exactly one of the kinds the
// game sends: 32/64-bit integers, float, double, bool, an enumeration value,
// 2-D and 3-D vectors, or a pointer to a model object. Reading a value as the
// wrong kind throws MsgArgError, which ends the send (see Send).
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

// Derives from runtime_error, so a handler for std::exception catches it too.
class MsgArgError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A tagged union: each constructor sets the kind and fills the matching member, and As reads that
// member only after checking the kind. Numbers are not converted, so MsgArg(5) read with
// As<float>() or As<int64_t>() throws. The constructors are implicit, which lets a sender list
// plain values.
class MsgArg {
public:
    enum class Kind : uint8_t { Int32, Int64, Float, Double, Bool, Enum, Vector2, Vector3, Pointer };

    MsgArg(int32_t v) : kind_(Kind::Int32) { u_.i32 = v; }
    MsgArg(int64_t v) : kind_(Kind::Int64) { u_.i64 = v; }
    MsgArg(float v) : kind_(Kind::Float) { u_.f = v; }
    MsgArg(double v) : kind_(Kind::Double) { u_.d = v; }
    MsgArg(bool v) : kind_(Kind::Bool) { u_.b = v; }
    MsgArg(engine::Vector2 v) : kind_(Kind::Vector2) { u_.v2 = v; }
    MsgArg(engine::Vector3 v) : kind_(Kind::Vector3) { u_.v3 = v; }
    template <class E>
        requires std::is_enum_v<E>
    MsgArg(E v) : kind_(Kind::Enum), type_(&typeid(E)) {
        // Widened to 64 bits whatever the underlying type. GameState::Battle and UnLockType::Task
        // are both held as 3, and type_ keeps them apart.
        u_.i64 = static_cast<int64_t>(v);
    }
    // T is the pointer's declared type, not the object's dynamic one. A pointer to const does not
    // compile, as it cannot become void*.
    template <class T>
        requires std::is_class_v<T>
    MsgArg(T* p) : kind_(Kind::Pointer), type_(&typeid(T)) {
        // Only the address is kept, so the object has to live until the last read.
        u_.p = p;
    }

    Kind kind() const { return kind_; }

    template <class T>
    T As() const {
        if constexpr (std::is_same_v<T, int32_t>) {
            Expect(Kind::Int32, "int");
            return u_.i32;
        } else if constexpr (std::is_same_v<T, int64_t>) {
            Expect(Kind::Int64, "long");
            return u_.i64;
        } else if constexpr (std::is_same_v<T, float>) {
            Expect(Kind::Float, "float");
            return u_.f;
        } else if constexpr (std::is_same_v<T, double>) {
            Expect(Kind::Double, "double");
            return u_.d;
        } else if constexpr (std::is_same_v<T, bool>) {
            Expect(Kind::Bool, "bool");
            return u_.b;
        } else if constexpr (std::is_same_v<T, engine::Vector2>) {
            Expect(Kind::Vector2, "Vector2");
            return u_.v2;
        } else if constexpr (std::is_same_v<T, engine::Vector3>) {
            Expect(Kind::Vector3, "Vector3");
            return u_.v3;
        } else if constexpr (std::is_enum_v<T>) {
            Expect(Kind::Enum, typeid(T).name());
            // type_ is null for kinds other than enumerations and pointers, so it may be followed
            // only once Expect has passed.
            if (*type_ != typeid(T)) throw MsgArgError(std::string("argument is another enumeration than ") + typeid(T).name());
            return static_cast<T>(u_.i64);
        } else if constexpr (std::is_pointer_v<T>) {
            using P = std::remove_cv_t<std::remove_pointer_t<T>>;
            Expect(Kind::Pointer, typeid(P).name());
            // The types must be equal: a pointer sent as a derived class cannot be read as its
            // base, since a cast from void* would not adjust the address. A null pointer passes
            // and comes back null.
            if (*type_ != typeid(P)) throw MsgArgError(std::string("argument points to another type than ") + typeid(P).name());
            return static_cast<T>(u_.p);
        } else {
            // The condition depends on T, so it fails only when As is used with an unsupported
            // type.
            static_assert(sizeof(T) == 0, "not a message argument kind");
        }
    }

private:
    // The text is built only on a mismatch, so a matching read costs one comparison.
    void Expect(Kind k, const char* what) const {
        if (kind_ != k) throw MsgArgError(std::string("message argument is not a ") + what);
    }
    Kind kind_;
    const std::type_info* type_ = nullptr;
    union U {
        int32_t i32;
        int64_t i64;
        float f;
        double d;
        bool b;
        engine::Vector2 v2;
        engine::Vector3 v3;
        void* p;
        U() : i64(0) {}
    } u_;
};

using MsgArgs = std::span<const MsgArg>;

// The argument at `index`, or MsgArgError when the array is shorter.
inline const MsgArg& ArgAt(MsgArgs args, size_t index) {
    // With two arguments, index 2 throws. The returned reference points into the sender's array
    // and lasts no longer than that does.
    if (index >= args.size()) throw MsgArgError("message argument " + std::to_string(index) + " is missing");
    return args[index];
}
