// Saved numbers read into their valid range. A stored value outside it (a
// damaged store, a hand-edited one, a value an older build let run away) is
// read as the nearest value in range with a warning line naming the key, so
// that one bad value cannot spread into every price and payout. Nothing is
// written back here: the next change saves a value in range.
#pragma once
#include <limits>
#include <string_view>

namespace SavedRange {

// The largest amount the game holds: cash, diamonds and counters stop here
// instead of becoming infinite.
inline constexpr double kMaxAmount = std::numeric_limits<double>::max();

// `v` with the infinities brought to the largest finite amounts; NaN stays NaN.
double Finite(double v);

// The int under `key` (default when absent), kept in [lo, hi].
int Int(std::string_view key, int defaultValue, int lo, int hi);
// The float under `key`, kept in [lo, hi]; a value that is not a number reads as lo.
float Float(std::string_view key, float defaultValue, float lo, float hi);
// An amount saved as number text (cash, diamonds, mission values), read with
// the tolerant parser and kept in [lo, kMaxAmount]. A text too large for a
// double, or the "inf" that older builds wrote once an amount overflowed,
// reads as the largest amount; unreadable text reads as 0 with the parser's
// error, as before.
double Amount(std::string_view key, std::string_view defaultText, double lo = 0.0);

}  // namespace SavedRange
