/*
 * Keeps one list, shared by the whole process, of the cameras that are enabled: enabling appends,
 * disabling or destroying removes, and readers get the list itself by reference.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Registry.h"

namespace engine {
namespace {
std::vector<Camera*>& EnabledList() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

const std::vector<Camera*>& Camera::Enabled() {
    // This is the live list, so enabling, disabling or destroying a camera while looping over it
    // invalidates the loop's iterators.
    return EnabledList();
}

void Camera::OnEnable() {
    EnabledList().push_back(this);
}

void Camera::OnDisable() {
    std::erase(EnabledList(), this);
}

// A world is torn down without OnDisable.
Camera::~Camera() {
    // The list holds raw pointers, so a camera left in it would dangle; after OnDisable this erase
    // finds nothing.
    std::erase(EnabledList(), this);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .enumField("clearFlags", &Camera::clearFlags, {"Skybox", "SolidColor", "DepthOnly"})
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
}

}  // namespace engine
