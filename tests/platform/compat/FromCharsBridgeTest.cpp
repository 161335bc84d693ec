// The browser build parses floating-point text with the bridge in
// platform/compat/FromChars.h; here it must agree with the desktop library's
// own std::from_chars on every kind of text the game may read back.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/compat/FromChars.h"

namespace {

template <class T>
void ExpectSameAsLibrary(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // Both start from a marker value, so "left alone" is seen too.
    T ours = T(42.5), theirs = T(42.5);
    const auto a = engine::compat::DecimalFromChars(first, last, ours);
    const auto b = std::from_chars(first, last, theirs);
    EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
    EXPECT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
    if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(ours)) << '"' << text << '"';
        EXPECT_EQ(std::signbit(ours), std::signbit(theirs)) << '"' << text << '"';
    } else if constexpr (sizeof(T) == 4) {
        EXPECT_EQ(std::bit_cast<uint32_t>(ours), std::bit_cast<uint32_t>(theirs)) << '"' << text << '"';
    } else {
        EXPECT_EQ(std::bit_cast<uint64_t>(ours), std::bit_cast<uint64_t>(theirs)) << '"' << text << '"';
    }
}

const char* const kTexts[] = {
    // what the game writes: shortest round trips, exponents, integers
    "0", "-0", "1", "0.1", "1.5", "-2.25", "3.4028235e38", "1.7976931348623157e308", "4.9e-324", "1e-45",
    "123456789012345678901234567890", ".5", "5.", "1e5", "1E-5", "2.5e+3",
    // stops early: trailing text, incomplete exponent, hexadecimal
    "1.5abc", "1e", "1e+", "7,5", "0x1p3", "-0x10", "1..2",
    // refused: empty, sign only, a leading '+' or space, no digits
    "", "-", "+1", " 1", "\t1", "e5", ".", "abc",
    // infinities and NaNs, any case
    "inf", "-INF", "infinity", "Infinit", "nan", "-nan", "NaN(123)",
    // out of range both ways (the value stays as it was)
    "1e400", "-1e400", "1e-400", "3.5e38", "1e-50",
};

TEST(FromCharsBridge, ParsesDoublesAsTheLibraryDoes) {
    for (const char* t : kTexts) ExpectSameAsLibrary<double>(t);
}

TEST(FromCharsBridge, ParsesFloatsAsTheLibraryDoes) {
    for (const char* t : kTexts) ExpectSameAsLibrary<float>(t);
}

}  // namespace
