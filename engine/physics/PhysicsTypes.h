#pragma once
// Registers the colliders, rigid bodies and wheel colliders.
namespace engine {
void RegisterPhysicsTypes();
}
