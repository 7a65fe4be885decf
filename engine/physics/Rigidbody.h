#pragma once
// A moving body made of the colliders on its object and its children. `mass` in kg (the
// file takes 1e-7 to 1e9; a value outside, or NaN, set from code is clamped at the next step),
// `drag` and `angularDrag` slow it per second; a kinematic body follows its object and
// pushes others. Changing a field at run time takes effect in the next step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    bool inWorld() const { return physics_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

    static void Describe(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
