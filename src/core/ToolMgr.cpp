#include "core/ToolMgr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "refdata/RefUnits.h"

namespace {

// Room for the digits of the largest double with a few decimal places.
constexpr size_t kGridSize = 400;

// Appends the fixed-point text of `v` with `decimals` places, rounded the way
// the game's number patterns ("#0", "#0.0", "#0.00") round: the value is
// first taken to 15 significant digits and then rounded half away from zero.
// fmt never consults the locale, so the point stays a point. Works in local
// buffers: `out` allocates only when it has to grow.
void AppendFixed(std::string& out, double v, int decimals) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "Infinity" : "-Infinity";
        return;
    }
    const bool negative = std::signbit(v);
    // d.dddddddddddddde[+-]x
    char sci[32];
    const auto written = fmt::format_to_n(sci, sizeof sci, "{:.14e}", std::fabs(v));
    const std::string_view sciText(sci, std::min(written.size, sizeof sci));
    const size_t ePos = sciText.find('e');
    int exp10 = 0;
    {
        const char* first = sciText.data() + ePos + 1;
        if (*first == '+') ++first;
        std::from_chars(first, sciText.data() + sciText.size(), exp10);
    }
    // Place the 15 significant digits on a fixed grid: the integer part has
    // (exp10 + 1) digits. Pad with zeros so that both the integer part and
    // `decimals + 1` places exist. Doubles stay below 1e309 and the game asks
    // for at most a few places, so the grid has room.
    char grid[kGridSize];
    size_t size = 0;
    int intLen = exp10 + 1;
    if (intLen <= 0) {
        const size_t pad = static_cast<size_t>(1 - intLen);
        std::fill_n(grid, std::min(pad, kGridSize), '0');
        size = std::min(pad, kGridSize);
        intLen = 1;
    }
    for (size_t i = 0; i < ePos && size < kGridSize; ++i)
        if (sciText[i] != '.') grid[size++] = sciText[i];
    const size_t need = std::min(static_cast<size_t>(intLen + decimals + 1), kGridSize);
    if (size < need) {
        std::fill_n(grid + size, need - size, '0');
        size = need;
    }
    // Round at position intLen + decimals, half away from zero.
    const size_t cut = std::min(static_cast<size_t>(intLen + decimals), kGridSize - 1);
    const bool roundUp = grid[cut] >= '5';
    size = cut;
    bool carried = false;  // 9.99 rounded to 10.0: a leading 1 before the grid
    if (roundUp) {
        int i = static_cast<int>(size) - 1;
        while (i >= 0 && grid[static_cast<size_t>(i)] == '9') grid[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++grid[static_cast<size_t>(i)];
        } else {
            carried = true;
        }
    }
    const std::string_view digits(grid, size);
    // Drop leading zeros of the integer part but keep one digit.
    const size_t intDigits = static_cast<size_t>(intLen);
    size_t lead = 0;
    if (!carried)
        while (lead + 1 < intDigits && digits[lead] == '0') ++lead;
    const std::string_view integer = digits.substr(lead, intDigits - lead);
    const std::string_view fraction = decimals > 0 ? digits.substr(intDigits) : std::string_view{};
    const bool zero = !carried && integer.find_first_not_of('0') == std::string_view::npos &&
                      fraction.find_first_not_of('0') == std::string_view::npos;
    if (negative && !zero) out += '-';
    if (carried) out += '1';
    out += integer;
    if (decimals > 0) {
        out += '.';
        out += fraction;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string ToolMgr::ACNum(double num, bool getFloat, int unitCount) {
    std::string text;
    ACNumTo(text, num, getFloat, unitCount);
    return text;
}

void ToolMgr::ACNumTo(std::string& out, double num, bool getFloat, int unitCount) {
    out.clear();
    const double limit = std::pow(10.0, unitCount);
    if (!(num >= limit)) return AppendFixed(out, num, getFloat ? 1 : 0);
    if (std::isinf(num)) return AppendFixed(out, num, 0);  // would never scale below the limit
    int k = 0;
    do {
        num /= 1000.0;
        ++k;
    } while (num >= limit);
    int decimals = 0;
    if (num < 100.0) {
        decimals = 2;
    } else {
        const int firstDecimal = static_cast<int>((num - std::trunc(num)) * 10.0);
        decimals = firstDecimal > 0 ? 1 : 0;
    }
    AppendFixed(out, num, decimals);
    if (decimals > 0) {
        while (out.size() > 1 && out.back() == '0') out.pop_back();
        if (!out.empty() && (out.back() < '0' || out.back() > '9')) out.pop_back();
    }
    if (k > 0 && static_cast<size_t>(k) < RefUnits::cacheMap.size())
        if (const RefUnits* unit = RefUnits::GetRef(k - 1)) out += unit->Part;
}

std::string ToolMgr::GetUnit(int Units) {
    if (Units > 0 && static_cast<size_t>(Units) < RefUnits::cacheMap.size()) {
        if (const RefUnits* unit = RefUnits::GetRef(Units - 1)) return unit->Part;
    }
    return {};
}

std::string ToolMgr::GetTimeDesc(float _second, bool containZero) {
    if (_second == 0.0f && !containZero) return "--:--";
    const int total = static_cast<int>(_second);
    const int m = total / 60;
    const int s = total - 60 * m;
    const std::string minutes = (total <= 599 ? "0" : "") + std::to_string(m);
    const std::string seconds = (s <= 9 ? "0" : "") + std::to_string(s);
    return fmt::format("{0}:{1}", minutes, seconds);
}

engine::Color ToolMgr::HexToColor(std::string_view hex) {
    const size_t n = hex.size();
    bool ok = n >= 1 && hex[0] == '#' && (n == 4 || n == 5 || n == 7 || n == 9);
    float ch[4] = {0, 0, 0, 1};
    if (ok) {
        const bool shortForm = n <= 5;
        const size_t count = shortForm ? n - 1 : (n - 1) / 2;
        for (size_t i = 0; i < count && ok; ++i) {
            int v = 0;
            if (shortForm) {
                const int d = HexDigit(hex[1 + i]);
                ok = d >= 0;
                v = d * 17;
            } else {
                const int hi = HexDigit(hex[1 + 2 * i]), lo = HexDigit(hex[2 + 2 * i]);
                ok = hi >= 0 && lo >= 0;
                v = hi * 16 + lo;
            }
            ch[i] = static_cast<float>(v) / 255.0f;
        }
    }
    if (!ok) {
        engine::Log::Error("Hex " + std::string(hex) + " To Color Failed!");
        return engine::Color(0, 0, 0, 0);
    }
    return engine::Color(ch[0], ch[1], ch[2], ch[3]);
}

int ToolMgr::RangeWithMax(int min, int max) { return engine::Random::Range(min, max + 1); }

int ToolMgr::Lerp(int a, int b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    return a + static_cast<int>(static_cast<float>(b - a) * t);
}

engine::Vector3 ToolMgr::GetRotPos(const engine::Vector3& pos1, const engine::Vector3& centerPos, float angle, bool yAxis) {
    const float r = angle * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    const float dx = pos1.x - centerPos.x;
    if (yAxis) {
        const float dz = pos1.z - centerPos.z;
        return {centerPos.x + dx * c - dz * s, centerPos.y, centerPos.z + dz * c + dx * s};
    }
    const float dy = pos1.y - centerPos.y;
    return {centerPos.x + dx * c - dy * s, centerPos.y + dy * c + dx * s, centerPos.z};
}
