// The two looks of a panel button: blue when the player can do it, grey
// otherwise (image colour and shadow colour).
#pragma once
#include <string_view>

namespace engine {
class Image;
class Shadow;
}  // namespace engine

namespace PanelColors {
inline constexpr std::string_view ENABLE_IMG_COLOR = "#79DBFFFF";
inline constexpr std::string_view ENABLE_SHADOW_COLOR = "#007CC3FF";
inline constexpr std::string_view DISABLE_IMG_COLOR = "#DBDBDBFF";
inline constexpr std::string_view DISABLE_SHADOW_COLOR = "#656565FF";

void SetButtonLook(engine::Image* image, engine::Shadow* shadow, bool enable);
}  // namespace PanelColors
