#pragma once
// A capsule along one of the object's axes; `height` runs end to end, caps included, so a
// height below twice the radius is a sphere.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    enum class Direction : std::int32_t { X, Y, Z };
    float radius = 0.5f;
    float height = 2;
    Direction direction = Direction::Y;

    ShapeDesc shape() override;
    static void Describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace engine
