#pragma once
// The base of every collider: a shape placed at `center` in its object's space and scaled by
// the object's scale. A collider is in the physics world while it is enabled on an active
// object; disabling it takes it out at once (a body no longer touches it). Its shape is read
// when it joins: re-enable it to apply a changed size.
//
// A trigger (`isTrigger`, also read when it joins) is a volume that bodies pass through: after
// each step it reports every Rigidbody (dynamic or kinematic) that overlaps it now and did not
// at the previous step, once, as OnTriggerEnter on both objects: the trigger's object gets the
// body's object (the one carrying the Rigidbody) and the body's object gets the trigger's.
// Static colliders, other triggers and the trigger's own body are never reported. A trigger
// is never part of a body's shape; it follows its object every step. Switched off, it leaves
// at once and forgets what was inside: switched on again, it reports the bodies inside anew.
// Entries found in one step are all delivered, even if an earlier one switched it off.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace engine {

class Mesh;
class PhysicsWorld;
class WheelCollider;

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
    bool isTrigger = false;

    virtual ShapeDesc shape() = 0;
    bool inWorld() const { return physics_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

    // Appends the colliders of `o` and of its active descendants, enabled or not, in
    // hierarchy order (each object's own first).
    static void CollectInChildren(Object& o, std::vector<Ref<Collider>>& out);

    template <class Self>
    static void Describe(TypeBuilder<Self>& t) {
        t.field("center", &Self::center);
        // A wheel is a ray, never a volume.
        if constexpr (!std::is_same_v<Self, WheelCollider>) t.field("isTrigger", &Self::isTrigger);
    }

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
};

// Scene files name a collider by its own type ("@Marker#BoxCollider") or by its object alone
// (the first collider there); see engine/physics/ColliderKind.cpp.
namespace detail {
template <>
struct KindKey<Ref<Collider>> {
    using type = Ref<Collider>;
};
}  // namespace detail

}  // namespace engine
