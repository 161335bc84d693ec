// One camera's projection for one frame: world points to screen pixels
// (origin bottom-left) with the view depth kept in z, built once per frame so
// renderers need not walk the camera's transform for every vertex. Gives the
// same numbers as Camera::WorldToScreenPoint.
#pragma once
#include <cstdint>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"

namespace engine {

class Camera;

// What a renderer covers this frame: screen rectangle in pixels and the range
// of view depth (world units along the camera's forward), plus the depth of
// its pivot that painter's order uses.
struct RenderBounds {
    Rect screen;
    float zMin = 0.0f;
    float zMax = 0.0f;
    float depth = 0.0f;
};

struct RenderView {
    const Camera* camera = nullptr;
    // x, y in screen pixels; z = distance in front of the camera in world units.
    Matrix4x4 worldToScreen = Matrix4x4::Identity();
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    // Pixels per world unit (vertical); an orthographic view has one scale everywhere.
    float pixelsPerUnit = 1.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;

    // False when the camera cannot project (zero orthographic size or screen).
    static bool Build(const Camera& cam, RenderView& out);

    Vector3 WorldToScreen(const Vector3& world) const { return worldToScreen.MultiplyPoint(world); }

    // Whether anything inside the bounds can show: overlaps the screen
    // (edges included) and the near..far depth range.
    bool IsVisible(const RenderBounds& b) const {
        return b.screen.xMax() >= 0.0f && b.screen.x <= screenWidth && b.screen.yMax() >= 0.0f &&
               b.screen.y <= screenHeight && b.zMax >= nearClip && b.zMin <= farClip;
    }
};

// Grows a screen rectangle and depth range point by point.
class BoundsBuilder {
public:
    void Add(const Vector3& screenPoint) { Add(screenPoint, 0.0f); }
    // A point with a square of half-size `pad` pixels around it.
    void Add(const Vector3& p, float pad) {
        if (empty_) {
            minX_ = p.x - pad; maxX_ = p.x + pad; minY_ = p.y - pad; maxY_ = p.y + pad;
            minZ_ = maxZ_ = p.z;
            empty_ = false;
            return;
        }
        if (p.x - pad < minX_) minX_ = p.x - pad;
        if (p.x + pad > maxX_) maxX_ = p.x + pad;
        if (p.y - pad < minY_) minY_ = p.y - pad;
        if (p.y + pad > maxY_) maxY_ = p.y + pad;
        if (p.z < minZ_) minZ_ = p.z;
        if (p.z > maxZ_) maxZ_ = p.z;
    }
    bool empty() const { return empty_; }
    void Write(RenderBounds& b) const {
        b.screen = {minX_, minY_, maxX_ - minX_, maxY_ - minY_};
        b.zMin = minZ_;
        b.zMax = maxZ_;
    }

private:
    bool empty_ = true;
    float minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0, minZ_ = 0, maxZ_ = 0;
};

}  // namespace engine
