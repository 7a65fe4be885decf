#pragma once
// The base of every collider: a shape placed at `center` in its object's space and scaled by
// the object's scale. A collider is in the physics world while it is enabled on an active
// object; disabling it takes it out at once (a body no longer touches it). Its shape is read
// when it joins: re-enable it to apply a changed size.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace engine {

class Mesh;
class PhysicsWorld;

// What a collider looks like, for the physics world to build its shape from.
struct ShapeDesc {
    enum class Kind { None, Box, Sphere, Capsule, Mesh, Wheel };
    Kind kind = Kind::None;
    Vec3 size{};       // box: full extents
    float radius = 0;  // sphere, capsule, wheel
    float height = 0;  // capsule: end to end, caps included
    int axis = 1;      // capsule: 0 X, 1 Y, 2 Z
    std::shared_ptr<Mesh> mesh;
};

class Collider : public Component {
public:
    Vec3 center{};

    virtual ShapeDesc shape() = 0;
    bool inWorld() const { return physics_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

    template <class Self>
    static void Describe(TypeBuilder<Self>& t) {
        t.field("center", &Self::center);
    }

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
