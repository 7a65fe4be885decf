#pragma once
// Registers the colliders, rigid bodies and wheel colliders.
namespace engine {
void RegisterPhysicsTypes();
// The kind of collider references (engine/physics/ColliderKind.cpp); RegisterPhysicsTypes adds it.
void RegisterColliderKind();
}  // namespace engine
