/*
 * Reports a wheel's pose and shape; the pose is the one stored after a physics step, or else one
 * worked out from the transform at full extension.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    if (inWorld() && posed_) {
        position = posePosition_;
        rotation = poseRotation_;
        return;
    }
    const Transform& t = transform();
    // std::clamp would let a NaN through, so finiteness is tested first: NaN and infinity give 0,
    // while 25 gives 10.
    const float down =
        std::isfinite(suspensionDistance) ? std::clamp(suspensionDistance, 0.0f, 10.0f) : 0.0f;
    rotation = t.rotation();
    // Rotating the offset makes the wheel hang along the object's own Y axis, not the world's.
    position = t.TransformPoint(center) - rotation * Vec3{0, down, 0};
}

Vec3 WheelCollider::GetWorldPosition() const {
    Vec3 p;
    Quat q;
    GetWorldPose(p, q);
    return p;
}

ShapeDesc WheelCollider::shape() {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Wheel;
    d.radius = radius;
    return d;
}

void WheelCollider::Describe(TypeBuilder<WheelCollider>& t) {
    Collider::Describe(t);
    t.field("radius", &WheelCollider::radius)
        .range(0, 1e6)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .range(0, 10)
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .range(0, 1e9)
        .field("suspensionDamper", &WheelCollider::suspensionDamper)
        .range(0, 1e9);
}

}  // namespace engine
