/*
 * Describes a capsule to the physics world and registers its fields with their limits.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

ShapeDesc CapsuleCollider::shape() {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius;
    d.height = height;
    // X, Y, Z are 0, 1, 2, just as ShapeDesc::axis numbers them.
    d.axis = static_cast<int>(direction);
    return d;
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    Collider::Describe(t);
    t.field("radius", &CapsuleCollider::radius)
        .range(0, 1e6)
        .field("height", &CapsuleCollider::height)
        .range(0, 1e6)
        .enumField("direction", &CapsuleCollider::direction, {"X", "Y", "Z"});
}

}  // namespace engine
