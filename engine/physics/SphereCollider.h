#pragma once
// A sphere; its radius grows with the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ShapeDesc shape() override;
    static void Describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace engine
