/*
 * Passes a body's velocity and its comings and goings on to the physics world it has joined. The
 * physics_ pointer decides each call: while it is null, velocity() gives zero and setVelocity
 * drops the value.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Vec3 Rigidbody::velocity() const {
    return physics_ ? physics_->Velocity(*this) : Vec3{};
}

void Rigidbody::setVelocity(Vec3 v) {
    if (physics_) physics_->SetVelocity(*this, v);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* p = PhysicsWorld::Of(object().world())) p->Join(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->Leave(*this);
}

Rigidbody::~Rigidbody() {
    // Covers a body destroyed while still joined, so the physics world hears of it before the
    // memory goes.
    if (physics_) physics_->Leave(*this);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .range(1e-7, 1e9)
        .field("drag", &Rigidbody::drag)
        .range(0, 1e6)
        .field("angularDrag", &Rigidbody::angularDrag)
        .range(0, 1e6)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic);
}

}  // namespace engine
