// A text label placed in the world and drawn on screen at its projected
// position, facing the viewer (income figures over airports, crash losses).
// The anchor says which point of the text sits on the object's position.
// fontSize is in world units (so labels zoom with the map) unless pixelSize
// is set; either way it is multiplied by the object's x scale, so scale
// animations grow and shrink the label.
#pragma once
#include <string>

#include "platform/math/Vector2.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace engine {

class WorldText : public Renderer {
    AR_COMPONENT(WorldText)
public:
    std::string text;
    float fontSize = 1.0f;
    bool pixelSize = false;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool bold = false;

    // Size in pixels this frame (after PrepareDraw).
    float fontPixels() const { return fontPx_; }
    Vector2 screenPosition() const { return screenPos_; }

    bool PrepareDraw(const RenderView& view, RenderBounds& bounds) override;
    void Draw(const RenderView& view, DrawList& out) override;
    void LoadFields(const nlohmann::json& j) override;

    // "UpperLeft" ... "LowerRight"; false for another text.
    static bool ParseAnchor(const std::string& s, TextAnchor& out);

private:
    float fontPx_ = 0.0f;
    Vector2 screenPos_;
};

}  // namespace engine
