#pragma once
// A camera: what the scene is seen through. Post-render components on its object get the
// rendered image after it draws.
#include "engine/core/Component.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
};

}  // namespace engine
