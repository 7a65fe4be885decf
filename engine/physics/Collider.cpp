#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider::OnEnable() {
    if (PhysicsWorld* p = PhysicsWorld::Of(object().world())) p->Join(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Leave(*this);
}

// The world tears down without OnDisable.
Collider::~Collider() {
    if (physics_) physics_->Leave(*this);
}

}  // namespace engine
