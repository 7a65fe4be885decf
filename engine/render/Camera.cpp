#include "engine/render/Camera.h"

#include "engine/core/Registry.h"

namespace engine {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .enumField("clearFlags", &Camera::clearFlags, {"Skybox", "SolidColor", "DepthOnly"})
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
}

}  // namespace engine
