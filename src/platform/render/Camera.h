// Orthographic scene camera: what part of the world is on screen, which
// layers it draws, and the conversions between world, viewport and screen.
// Looks along its transform's +z; the view is 2 * orthographicSize high and
// aspect times that wide. Viewport (0,0) is bottom-left, (1,1) top-right;
// screen positions are pixels with the origin bottom-left.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace engine {

class Camera : public Component {
    AR_COMPONENT(Camera)
public:
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    Color backgroundColor = Color::FromBytes(40, 90, 140);
    float depth = 0.0f;

    // Width / height of the screen unless fixed with SetAspect.
    float aspect() const;
    void SetAspect(float a) { fixedAspect_ = a; }
    void ResetAspect() { fixedAspect_ = 0.0f; }

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;
    bool CullsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1u << layer)) != 0; }

    // The enabled camera tagged "MainCamera" (else the first enabled camera), or nullptr.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    void LoadFields(const nlohmann::json& j) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float fixedAspect_ = 0.0f;
};

}  // namespace engine
