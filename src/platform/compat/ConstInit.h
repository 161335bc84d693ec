// AR_CONSTINIT: `constinit` where the standard library lets a std::vector be
// constant-initialized, nothing where it does not.
//
// The browser build's libc++ (emscripten 3.1.6, LLVM 14) has no constexpr
// std::vector (__cpp_lib_constexpr_vector), so an object holding one cannot
// be declared constinit there. Such an object is then initialized before
// main() like any other global; the desktop keeps the guarantee.
#pragma once
#include <vector>
#if defined(__cpp_lib_constexpr_vector)
#define AR_CONSTINIT constinit
#else
#define AR_CONSTINIT
#endif
