/*
 * Copies the camera's rotation rather than aiming at its position, so panels stay parallel to the
 * screen; without a main camera they keep their last rotation.
 */
#include "view/LookAtCamera.h"

#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

void LookAtCamera::Update() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    transform().SetRotation(cam->transform().rotation());
}
