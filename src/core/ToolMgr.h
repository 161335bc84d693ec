// Shared formatting helpers: the compact big-number text of every amount on
// screen, the "mm:ss" countdown text, colours from "#RRGGBBAA" text, an
// inclusive random integer, integer interpolation and point rotation. All
// number texts use a decimal point and no grouping, whatever the locale.
#pragma once
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

class ToolMgr : public Singleton<ToolMgr> {
public:
    // 999 -> "999", 1500 -> "1.5" + the first unit suffix, 2500000 -> "2.5" +
    // the second. Suffixes come from the units table.
    std::string ACNum(double num, bool getFloat = false, int unitCount = 3);
    // The same text written into `out`, which allocates only when it has to
    // grow (per-frame texts keep one buffer).
    void ACNumTo(std::string& out, double num, bool getFloat = false, int unitCount = 3);
    // Suffix for `Units` thousand-fold steps; "" for 0 and beyond the table.
    std::string GetUnit(int Units);
    // "mm:ss"; "--:--" for 0 when `containZero` is false.
    std::string GetTimeDesc(float _second, bool containZero = true);
    // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA"; anything else logs
    // "Hex <text> To Color Failed!" and gives transparent black.
    engine::Color HexToColor(std::string_view hex);
    // Uniform from `min` to `max`, both included, on the shared generator.
    int RangeWithMax(int min, int max);

    // `a` at t <= 0, `b` at t >= 1, else a + (int)((b - a) * t) in float.
    static int Lerp(int a, int b, float t);
    // `pos1` turned `angle` degrees about `centerPos`: in the ground plane
    // (x, z) when `yAxis`, else in the screen plane (x, y). The coordinate
    // that does not turn is the centre's.
    static engine::Vector3 GetRotPos(const engine::Vector3& pos1, const engine::Vector3& centerPos, float angle,
                                     bool yAxis = true);
};
