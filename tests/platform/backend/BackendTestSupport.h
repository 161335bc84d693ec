#pragma once
// Shared by the SDL backend tests: a temporary folder, pixel checks on
// rendered PNGs, and running a check in a child process whose environment
// can be changed without touching the test runner's.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "platform/backend/sdl/PngFile.h"
#include "support/TempDir.h"

namespace engine::backendtest {

inline const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using TempDir = ::engine::testing::TempDir;

using Rgb = std::array<int, 3>;

inline Rgb RgbAt(const RgbaImage& img, int x, int row) {
    const auto p = img.At(x, row);
    return {p[0], p[1], p[2]};
}

// Bounding box (file rows, top-left origin) of pixels that differ from `bg`.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

inline Box InkBox(const RgbaImage& img, Rgb bg) {
    Box b;
    for (int row = 0; row < img.height; ++row)
        for (int x = 0; x < img.width; ++x)
            if (RgbAt(img, x, row) != bg) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, row);
                b.bottom = std::max(b.bottom, row);
            }
    return b;
}

// How many pixels differ from `bg`, and how many of those satisfy `pred`.
struct InkCount {
    int ink = 0;
    int matching = 0;
};

inline InkCount CountInk(const RgbaImage& img, Rgb bg, const std::function<bool(Rgb)>& pred) {
    InkCount c;
    for (int row = 0; row < img.height; ++row)
        for (int x = 0; x < img.width; ++x) {
            const Rgb p = RgbAt(img, x, row);
            if (p == bg) continue;
            ++c.ink;
            if (pred(p)) ++c.matching;
        }
    return c;
}

// Runs `fn` in a forked child (fresh SDL state, private environment) with a
// time limit; returns its result, or -1 if it crashed, hung or was killed.
inline int RunInChild(const std::function<int()>& fn, unsigned timeoutSeconds = 20) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(timeoutSeconds);
        ::_exit(fn() & 0x7f);
    }
    if (pid < 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace engine::backendtest
