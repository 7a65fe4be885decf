#pragma once
// A light: directional (sun; its object's forward, +Z, is where the light goes) or point.
// The first directional light with shadows casts them, at the quality's settings.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class C>
class TypeBuilder;

enum class LightType : std::int32_t { Directional, Point };
enum class LightShadows : std::int32_t { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Vec3 color{1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;  // point lights: where the light has faded out
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 0.8f;  // 1 = shadowed areas get ambient light only

    static void Describe(TypeBuilder<Light>& t);
};

}  // namespace engine
