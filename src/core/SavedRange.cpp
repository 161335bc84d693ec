/*
 * Reads numbers from the local save and clamps them to the caller's limits, logging a warning when
 * the value used differs from the stored one. Whole numbers and floats arrive typed; amounts
 * arrive as text, which is parsed first and, if that fails, checked for overflow before it counts
 * as unreadable.
 */
#include "core/SavedRange.h"

#include <algorithm>
#include "platform/compat/FromChars.h"
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "core/LocalSave.h"
#include "core/Util.h"
#include "platform/log/Log.h"

namespace SavedRange {

namespace {

template <class T>
void Warn(std::string_view key, std::string_view stored, T lo, T hi, T used) {
    engine::Log::Warning(fmt::format("{} {} out of range {}..{}, read as {}", key, stored, lo, hi, used));
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r'))) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r'))) s.remove_suffix(1);
    return s;
}

bool SameLetters(std::string_view a, std::string_view b) {
    // Sizes are compared first so that std::equal cannot run past the end of b. Setting bit 0x20
    // folds ASCII case, so "INF" matches "inf".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

// +1 or -1 for a text that stands for an infinite or too large amount; 0 otherwise.
int Overflowed(std::string_view text) {
    std::string_view s = Trim(text);
    int sign = 1;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        if (s.front() == '-') sign = -1;
        // std::from_chars takes no leading plus, so the sign is removed here and kept in `sign`.
        s.remove_prefix(1);
    }
    if (SameLetters(s, "inf") || SameLetters(s, "infinity")) return sign;
    double v = 0.0;
    // Tiny values read as 0 in the tolerant parser; here only digits that are too large are left.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: "1e999" counts as too large, "1e999x" does not.
    if (r.ec == std::errc::result_out_of_range && r.ptr == s.data() + s.size()) return sign;
    return 0;
}

}  // namespace

double Finite(double v) { return std::isinf(v) ? std::copysign(kMaxAmount, v) : v; }

int Int(std::string_view key, int defaultValue, int lo, int hi) {
    const int v = LocalSave::GetInt(key, defaultValue);
    const int used = std::clamp(v, lo, hi);
    if (used != v) Warn(key, fmt::format("{}", v), lo, hi, used);
    return used;
}

float Float(std::string_view key, float defaultValue, float lo, float hi) {
    const float v = LocalSave::GetFloat(key, defaultValue);
    // NaN is caught first because std::clamp would pass it through.
    const float used = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    // Written as a negated equality so that NaN, which equals nothing, also warns.
    if (!(used == v)) Warn(key, fmt::format("{}", v), lo, hi, used);
    return used;
}

double Amount(std::string_view key, std::string_view defaultText, double lo) {
    const std::string_view text = LocalSave::GetStringView(key, defaultText);
    double v = 0.0;
    if (auto parsed = Util::ParseDouble(text)) {
        v = *parsed;
    } else if (const int sign = Overflowed(text)) {
        // With lo 0, "-1e999" becomes -kMaxAmount and is then clamped to 0.
        v = sign * kMaxAmount;
        Warn(key, text, lo, kMaxAmount, std::clamp(v, lo, kMaxAmount));
        return std::clamp(v, lo, kMaxAmount);
    } else {
        Util::TryDoubleParse(text, v);  // logs the text and why, reads 0
    }
    const double used = std::clamp(v, lo, kMaxAmount);
    if (used != v) Warn(key, text, lo, kMaxAmount, used);
    return used;
}

}  // namespace SavedRange
