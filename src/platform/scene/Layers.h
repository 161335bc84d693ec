// Named layers (0..31) and tags. The names come from "Settings/layers" in the
// resources; a few engine defaults exist before that table is read.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Names and tags live in function-local statics, so the whole process shares one table, built on
// first use.
class Layers {
public:
    // Matches the 32 bits of the masks below, one bit per layer.
    static constexpr int kCount = 32;
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name) {
        // The lowest index wins when a name is defined twice. Unnamed slots are passed over, so an
        // empty name gives -1 instead of the first free slot.
        for (int i = 0; i < kCount; ++i)
            if (!Names()[static_cast<size_t>(i)].empty() && Names()[static_cast<size_t>(i)] == name) return i;
        return -1;
    }
    // Returns a reference into the table, so a later Define of that layer changes what the caller
    // sees.
    static const std::string& LayerToName(int layer) {
        static const std::string empty;
        return layer >= 0 && layer < kCount ? Names()[static_cast<size_t>(layer)] : empty;
    }
    static void Define(int layer, std::string name) {
        if (layer >= 0 && layer < kCount) Names()[static_cast<size_t>(layer)] = std::move(name);
    }
    // Bit mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names) {
        // With the default names, {"Default", "UI"} gives 1 | 32 = 33.
        uint32_t m = 0;
        for (auto n : names)
            if (int l = NameToLayer(n); l >= 0) m |= 1u << l;
        return m;
    }
    // The range check also keeps the shift valid, since shifting by a negative count or by 32 is
    // undefined.
    static uint32_t MaskOf(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }

    static std::vector<std::string>& Tags() {
        static std::vector<std::string> tags{"Untagged", "MainCamera"};
        return tags;
    }
    static bool IsTag(std::string_view t) {
        for (auto& s : Tags())
            if (s == t) return true;
        return false;
    }
    static void ResetDefaults() {
        // Empties every slot first, so that layers without a default, such as 3, lose their
        // earlier names.
        Names() = {};
        Define(0, "Default");
        Define(1, "TransparentFX");
        Define(2, "Ignore Raycast");
        Define(4, "Water");
        Define(5, "UI");
        Tags() = {"Untagged", "MainCamera"};
    }

private:
    static std::array<std::string, kCount>& Names() {
        static std::array<std::string, kCount> names = [] {
            std::array<std::string, kCount> n{};
            n[0] = "Default";
            n[1] = "TransparentFX";
            n[2] = "Ignore Raycast";
            n[4] = "Water";
            n[5] = "UI";
            return n;
        }();
        return names;
    }
};

}  // namespace engine
