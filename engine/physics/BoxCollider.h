#pragma once
// A box of full extents `size`; a negative or NaN extent is read as its smallest size.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // full extents

    ShapeDesc shape() override;
    static void Describe(TypeBuilder<BoxCollider>& t);
};

}  // namespace engine
