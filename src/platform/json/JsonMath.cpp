#include "platform/json/JsonMath.h"

#include "platform/compat/BitCast.h"
#include "platform/compat/FromChars.h"
#include <cstdint>

#include <fmt/format.h>

namespace engine::jsonrec {

float DoubleToFloat(double d) {
    // Halfway between FLT_MAX and the next power of two: from here on the
    // nearest float is infinity. Below it the cast rounds to FLT_MAX, which is
    // what "3.4028235e+38" (FLT_MAX's own shortest text) needs.
    constexpr double kOverflow = 0x1.ffffffp+127;
    if (d >= kOverflow) return std::numeric_limits<float>::infinity();
    if (d <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

double FloatToNumber(float f) {
    const double exact = static_cast<double>(f);
    if (!std::isfinite(f)) return exact;
    // fmt's "{}" is the shortest text that reads back to f as a float and does
    // not depend on the locale; from_chars does not either.
    char buf[32];
    const auto res = fmt::format_to_n(buf, sizeof buf, "{}", f);
    double shortDouble = 0.0;
    const auto [end, ec] = std::from_chars(buf, res.out, shortDouble);
    if (ec != std::errc() || end != res.out) return exact;
    // The reader goes text -> double -> float; the text of shortDouble reads
    // back as shortDouble itself, so only the last step needs checking.
    if (std::bit_cast<uint32_t>(DoubleToFloat(shortDouble)) != std::bit_cast<uint32_t>(f)) return exact;
    return shortDouble;
}

}  // namespace engine::jsonrec
