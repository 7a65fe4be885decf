#pragma once
// A camera: what the scene is seen through, looking along its object's +Z with +Y up.
// Cameras draw in order of depth (lower first); post-render components on its object get
// the rendered image after it draws.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class C>
class TypeBuilder;

enum class CameraClear : std::int32_t {
    Skybox,      // the renderer's sky material behind the scene
    SolidColor,  // backgroundColor
    DepthOnly,   // draws over what earlier cameras drew
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClear clearFlags = CameraClear::Skybox;
    Vec3 backgroundColor{0.19f, 0.3f, 0.47f};
    float depth = 0;

    static void Describe(TypeBuilder<Camera>& t);

    // The enabled cameras of every world, in the order they were enabled: a frame finds its
    // cameras here instead of looking at every object.
    static const std::vector<Camera*>& Enabled();

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;
};

}  // namespace engine
