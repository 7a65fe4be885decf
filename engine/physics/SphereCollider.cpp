/*
 * Hands the physics code a sphere as a shape kind and the radius field, with no scale applied
 * here.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

ShapeDesc SphereCollider::shape() {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = radius;
    return d;
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    Collider::Describe(t);
    t.field("radius", &SphereCollider::radius).range(0, 1e6);
}

}  // namespace engine
