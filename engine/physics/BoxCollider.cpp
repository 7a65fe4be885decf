/*
 * Describes a box to the physics world and registers its size after the shared collider fields.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ShapeDesc BoxCollider::shape() {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.size = size;
    return d;
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    Collider::Describe(t);
    t.field("size", &BoxCollider::size);
}

}  // namespace engine
