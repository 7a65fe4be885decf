/*
 * Ties a collider's place in the physics world to its being enabled, and gathers the colliders of
 * a hierarchy.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider::OnEnable() {
    if (PhysicsWorld* p = PhysicsWorld::Of(object().world())) p->Join(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Leave(*this);
}

void Collider::CollectInChildren(Object& o, std::vector<Ref<Collider>>& out) {
    for (Collider* c : o.GetComponents<Collider>()) out.emplace_back(c);
    // An inactive child is skipped with its whole subtree; the starting object itself is not
    // tested.
    for (Object* child : o.children())
        if (child->activeSelf()) CollectInChildren(*child, out);
}

// The world tears down without OnDisable.
Collider::~Collider() {
    if (physics_) physics_->Leave(*this);
}

}  // namespace engine
