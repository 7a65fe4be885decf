/*
 * Adds the collider reference kind first, then enters the collider types and the Rigidbody in the
 * shared Registry, each under a string equal to its class name, so a lookup can use that name.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterColliderKind();
    Registry& r = Registry::instance();
    r.Add<BoxCollider>("BoxCollider");
    r.Add<SphereCollider>("SphereCollider");
    r.Add<CapsuleCollider>("CapsuleCollider");
    r.Add<MeshCollider>("MeshCollider");
    r.Add<WheelCollider>("WheelCollider");
    r.Add<Rigidbody>("Rigidbody");
}

}  // namespace engine
