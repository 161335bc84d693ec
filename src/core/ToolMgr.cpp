#include "core/ToolMgr.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "refdata/RefUnits.h"

namespace {

// Fixed-point text of `v` with `decimals` places, rounded the way the game's
// number patterns ("#0", "#0.0", "#0.00") round: the value is first taken to
// 15 significant digits and then rounded half away from zero. fmt never
// consults the locale, so the point stays a point.
std::string FormatFixed(double v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    const bool negative = std::signbit(v);
    // d.dddddddddddddde[+-]x
    const std::string sci = fmt::format("{:.14e}", std::fabs(v));
    const size_t ePos = sci.find('e');
    std::string digits;  // 15 significant digits
    for (size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);
    const int exp10 = std::stoi(sci.substr(ePos + 1));
    // Place the digits on a fixed grid: integer part has (exp10 + 1) digits.
    // Pad with zeros so that both the integer part and `decimals + 1` places exist.
    int intLen = exp10 + 1;
    std::string grid = digits;
    if (intLen <= 0) {
        grid.insert(0, static_cast<size_t>(1 - intLen), '0');
        intLen = 1;
    }
    const size_t need = static_cast<size_t>(intLen + decimals + 1);
    if (grid.size() < need) grid.append(need - grid.size(), '0');
    // Round at position intLen + decimals, half away from zero.
    const size_t cut = static_cast<size_t>(intLen + decimals);
    const bool roundUp = grid[cut] >= '5';
    grid.resize(cut);
    if (roundUp) {
        int i = static_cast<int>(grid.size()) - 1;
        while (i >= 0 && grid[static_cast<size_t>(i)] == '9') grid[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++grid[static_cast<size_t>(i)];
        } else {
            grid.insert(0, 1, '1');
            ++intLen;
        }
    }
    // Drop leading zeros of the integer part but keep one digit.
    size_t lead = 0;
    while (lead + 1 < static_cast<size_t>(intLen) && grid[lead] == '0') ++lead;
    std::string out = grid.substr(lead, static_cast<size_t>(intLen) - lead);
    if (decimals > 0) out += "." + grid.substr(static_cast<size_t>(intLen));
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (negative && !zero) out.insert(0, 1, '-');
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string ToolMgr::ACNum(double num, bool getFloat, int unitCount) {
    const double limit = std::pow(10.0, unitCount);
    if (!(num >= limit)) return FormatFixed(num, getFloat ? 1 : 0);
    if (std::isinf(num)) return FormatFixed(num, 0);  // would never scale below the limit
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
    std::string text = FormatFixed(num, decimals);
    if (decimals > 0) {
        while (text.size() > 1 && text.back() == '0') text.pop_back();
        if (!text.empty() && (text.back() < '0' || text.back() > '9')) text.pop_back();
    }
    return text + GetUnit(k);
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
