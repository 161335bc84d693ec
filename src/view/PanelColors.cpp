/*
 * Parses one of two colour pairs on each call; image and shadow are handled separately, so either
 * may be null.
 */
#include "view/PanelColors.h"

#include "core/ToolMgr.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"

void PanelColors::SetButtonLook(engine::Image* image, engine::Shadow* shadow, bool enable) {
    ToolMgr& tool = ToolMgr::Instance();
    if (image) image->color = tool.HexToColor(enable ? ENABLE_IMG_COLOR : DISABLE_IMG_COLOR);
    if (shadow) shadow->effectColor = tool.HexToColor(enable ? ENABLE_SHADOW_COLOR : DISABLE_SHADOW_COLOR);
}
