#include "platform/json/CompactJson.h"

namespace engine::jsonf {

namespace {
bool IsLayout(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Characters of the bare words and numbers (true, null, -1.5e+3, and the
// stray letters of a broken file).
bool IsWordChar(char c) {
    return !IsLayout(c) && c != '"' && c != '{' && c != '}' && c != '[' && c != ']' && c != ',' && c != ':';
}
}  // namespace

std::string CompactJson(std::string_view text) {
    std::string out(text.size(), '\0');
    const char* r = text.data();
    const char* const end = r + text.size();
    char* const begin = out.data();
    char* w = begin;
    while (r < end) {
        const char c = *r;
        if (c == '"') {
            // A string, escapes included, up to its closing quote (or the end).
            *w++ = *r++;
            while (r < end && *r != '"') {
                if (*r == '\\' && r + 1 < end) *w++ = *r++;
                *w++ = *r++;
            }
            if (r < end) *w++ = *r++;
        } else if (IsLayout(c)) {
            while (r < end && IsLayout(*r)) ++r;
            if (w > begin && r < end && IsWordChar(w[-1]) && (IsWordChar(*r) || *r == '"')) *w++ = ' ';
        } else {
            *w++ = *r++;
        }
    }
    out.resize(static_cast<size_t>(w - begin));
    return out;
}

}  // namespace engine::jsonf
