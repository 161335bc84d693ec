// <charconv> with std::from_chars for float and double, where the library
// has it only for integers.
//
// The browser build's libc++ (emscripten 3.1.6, LLVM 14) parses only integers
// with from_chars; a float argument there even lands on its deleted bool
// overload. DecimalFromChars gives the standard's results for the general
// format (no leading space or '+', "inf" and "nan" accepted, no hexadecimal,
// the value left alone when out of range) through strtod/strtof, which in the
// browser always run in the "C" locale; where the library lacks the float
// overloads (no __cpp_lib_to_chars) they are made of it. Libraries that have
// them (the desktop's libstdc++) are used as they are, and the desktop's tests
// hold DecimalFromChars to them.
#pragma once
#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine::compat {

template <class T>
std::from_chars_result DecimalFromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == ' ' || *p == '+' || (*p >= '\t' && *p <= '\r')) return {first, std::errc::invalid_argument};
    // "0x1p3" reads as 0: the general format has no hexadecimal.
    const bool hexPrefix = p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    const std::string text(first, hexPrefix ? p + 1 : last);
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    T v;
    if constexpr (sizeof(T) == sizeof(float))
        v = std::strtof(text.c_str(), &end);
    else
        v = std::strtod(text.c_str(), &end);
    // strtod also reports ERANGE for a subnormal result, which from_chars
    // returns as it is; only overflow to infinity and underflow to zero count.
    const bool outOfRange = errno == ERANGE && (v == T(0) || std::isinf(v));
    errno = savedErrno;
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (outOfRange) return {ptr, std::errc::result_out_of_range};
    value = v;
    return {ptr, std::errc{}};
}

}  // namespace engine::compat

#if !defined(__cpp_lib_to_chars)
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return engine::compat::DecimalFromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return engine::compat::DecimalFromChars(first, last, value);
}
}  // namespace std
#endif
