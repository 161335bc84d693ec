/*
 * Turns a camera's pose and orthographic size into a single matrix from world points to screen
 * pixels, with view depth in z. The output is written only after the size checks pass, so a failed
 * build leaves the caller's view as it was.
 */
#include "platform/render/RenderView.h"

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Transform.h"

namespace engine {

bool RenderView::Build(const Camera& cam, RenderView& out) {
    const float halfH = cam.orthographicSize;
    const float halfW = halfH * cam.aspect();
    const float w = static_cast<float>(Screen::width);
    const float h = static_cast<float>(Screen::height);
    if (!(halfH > 0.0f) || !(halfW > 0.0f) || w <= 0.0f || h <= 0.0f) return false;

    const Transform& t = cam.transform();
    const Quaternion q = t.rotation();
    const Vector3 p = t.position();
    const Vector3 right = q * Vector3::Right();
    const Vector3 up = q * Vector3::Up();
    const Vector3 fwd = q * Vector3::Forward();
    // Same as Camera: local = q^-1 (world - p); screen = (local / half + 1) / 2 * size.
    const float sx = w / (2.0f * halfW);
    const float sy = h / (2.0f * halfH);

    Matrix4x4 m = Matrix4x4::Identity();
    m.At(0, 0) = right.x * sx; m.At(0, 1) = right.y * sx; m.At(0, 2) = right.z * sx;
    // The translation puts the camera's own position at the screen centre. For y, with half height
    // 5 on 1280 px, the scale is 128; an unrotated camera at y = 1 gives 640 - 128 = 512, and a
    // point at y = 1 lands on 128 + 512 = 640.
    m.At(0, 3) = w * 0.5f - Vector3::Dot(right, p) * sx;
    m.At(1, 0) = up.x * sy; m.At(1, 1) = up.y * sy; m.At(1, 2) = up.z * sy;
    m.At(1, 3) = h * 0.5f - Vector3::Dot(up, p) * sy;
    m.At(2, 0) = fwd.x; m.At(2, 1) = fwd.y; m.At(2, 2) = fwd.z;
    m.At(2, 3) = -Vector3::Dot(fwd, p);

    out.camera = &cam;
    out.worldToScreen = m;
    out.screenWidth = w;
    out.screenHeight = h;
    out.pixelsPerUnit = sy;
    out.nearClip = cam.nearClipPlane;
    out.farClip = cam.farClipPlane;
    return true;
}

}  // namespace engine
