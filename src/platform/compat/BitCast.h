// std::bit_cast, or the compiler's own where the library lacks it.
//
// The browser build's libc++ (emscripten 3.1.6, LLVM 14) has <bit> without
// std::bit_cast, though its clang has the builtin the standard one is made
// of. Libraries that have it (the desktop's libstdc++, by __cpp_lib_bit_cast)
// are used as they are.
#pragma once
#include <bit>
#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
