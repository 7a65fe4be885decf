#pragma once
// A wheel of the Rigidbody above it: the wheel colliders under one Rigidbody make it a
// raycast vehicle. Each wheel hangs from `center` (in its object's space) and its suspension
// reaches `suspensionDistance` scene units down along the body's Y axis; the spring pushes
// towards full extension, so a car rests with its springs compressed by its weight.
// Changing a field at run time takes effect in the next step. Values outside their range
// are clamped there (NaN reads as the smallest): suspensionDistance 0 to 10.
#include "engine/physics/Collider.h"

namespace engine {

class WheelCollider : public Collider {
public:
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float suspensionSpring = 35000;  // N per metre of compression, per wheel
    float suspensionDamper = 4500;   // N per m/s

    // Where the wheel is after the last step (for the wheel model to follow); before the
    // first step, or with no vehicle, the fully extended place below `center`.
    Vec3 GetWorldPosition() const;
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    bool isGrounded() const { return inWorld() && grounded_; }

    ShapeDesc shape() override;
    static void Describe(TypeBuilder<WheelCollider>& t);

private:
    friend class PhysicsWorld;
    bool posed_ = false;  // set by the physics world after a step with this wheel in a vehicle
    bool grounded_ = false;
    Vec3 posePosition_{};
    Quat poseRotation_{};
};

}  // namespace engine
