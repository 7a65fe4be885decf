#pragma once
// The mesh drawn by the MeshRenderer on the same object: a triangle mesh on a static
// collider, its convex hull on a Rigidbody's. Without a MeshRenderer it has no shape (one
// log line when it joins).
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    ShapeDesc shape() override;
    static void Describe(TypeBuilder<MeshCollider>& t);
};

}  // namespace engine
