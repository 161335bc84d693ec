// <coroutine>, or its pre-standard form where the library has only that.
//
// The browser build's libc++ (emscripten 3.1.6, LLVM 14) ships coroutines only
// as <experimental/coroutine>, in std::experimental; its clang finds the
// promise machinery there. The names the game uses are made visible in std
// so that code spells them the standard way everywhere. Every other library
// (the desktop's libstdc++) takes the standard header as it is.
//
// That clang warns at every coroutine that it will look only in std from
// LLVM 15 on; the warning says nothing about this code and is turned off for
// the files that include this header.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
