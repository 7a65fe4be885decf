#pragma once
// The physics world of one engine World: Bullet's discrete dynamics world, stepped after
// FixedUpdate in every fixed step, gravity -9.81 on Y. Install it before the first scene
// loads; the World keeps it and it goes when the World goes.
//
// Colliders and rigid bodies join when they are enabled and leave when disabled or destroyed;
// nothing walks the objects each frame. What joined is sorted out just before the next step:
// colliders under an enabled Rigidbody (on its object or its children) form that body's
// compound shape, wheel colliders under it its raycast vehicle, and any other collider is a
// static body. The Rigidbody's object follows its body after every step; moving the object
// from code moves the body.
//
// Trigger colliders are ghost objects apart from every body: after the step each one queues
// on the World an enter, both ways, for every body that began to overlap it (Collider.h).
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class World;
class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    // Returns the world's physics world, making and installing it on the first call.
    static PhysicsWorld& Install(World& world);
    static PhysicsWorld* Of(const World& world);  // nullptr when none is installed

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One step of `dt` seconds; the World calls it at its fixed step.
    void Step(float dt);
    Vec3 gravity() const;
    void setGravity(Vec3 g);
    int bodyCount() const;  // static and dynamic bodies in the simulation, for tests

    // Members join and leave through these; components call them from their hooks.
    void Join(Collider& c);
    void Leave(Collider& c);
    void Join(Rigidbody& rb);
    void Leave(Rigidbody& rb);
    Vec3 Velocity(const Rigidbody& rb) const;
    void SetVelocity(Rigidbody& rb, Vec3 v);

private:
    explicit PhysicsWorld(World& world);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
