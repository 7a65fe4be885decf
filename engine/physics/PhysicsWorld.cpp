/*
 * Runs a Bullet simulation for a World and keeps its objects and Bullet's bodies in step. Joining
 * queues work; sync, at the start of a step, sorts pending colliders into triggers, parts of a
 * body or static bodies, then rebuilds dirty bodies. The step then pushes poses changed from code
 * into Bullet, simulates once, writes poses back and queues trigger enters. Parts own the shapes
 * while Bullet holds raw pointers to them, so Bullet's objects must go before a shape is freed.
 * Part and Body pointers stay valid because unordered_map does not move its elements.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

constexpr float kMinExtent = 0.001f;  // smallest radius or half extent a shape gets
constexpr float kMaxExtent = 1e6f;
// The lower limit keeps a dynamic body's mass above zero, which Bullet would read as static, and
// keeps applyWheels from dividing by zero.
constexpr float kMinMass = 1e-7f, kMaxMass = 1e9f;
constexpr float kMaxSuspension = 10;
constexpr float kMaxSpring = 1e9f;
// A mesh collider copies its mesh into the shape; a mesh set from code may be anything.
constexpr std::size_t kMaxMeshVertices = 1u << 20;
// Three indices make a triangle, so 3 << 20 = 3145728 indices allow 1048576 triangles.
constexpr std::size_t kMaxMeshIndices = 3u << 20;

// NaN reads as `nan`; everything else is clamped.
float Clamp(float v, float lo, float hi, float nan) {
    // std::clamp would hand a NaN straight back, since comparisons with it are false. Infinities
    // need no such test: they end at lo or hi.
    if (std::isnan(v)) return nan;
    return std::clamp(v, lo, hi);
}
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
Vec3 Finite(Vec3 v) {
    return {Finite(v.x), Finite(v.y), Finite(v.z)};
}

btVector3 Bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Bullet wants a unit quaternion with w last, while Quat lists w first. A quaternion that is not
// finite, or too short to normalize, becomes no rotation instead of spreading NaN through the
// simulation.
btQuaternion Bt(Quat q) {
    if (!(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)))
        return btQuaternion::getIdentity();
    btQuaternion b(q.x, q.y, q.z, q.w);
    const btScalar len = b.length();
    return len > 1e-6f ? b / len : btQuaternion::getIdentity();
}
Quat FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// Where a collider's shape sits in the world: its object's rotation, at `center`.
btTransform PoseOf(const Collider& c) {
    // Scale is not part of the transform: the Bullet shapes get it through their sizes in
    // buildShape.
    const Transform& t = c.transform();
    return btTransform(Bt(t.rotation()), Bt(Finite(t.TransformPoint(Finite(c.center)))));
}
btTransform PoseOf(const Transform& t) {
    return btTransform(Bt(t.rotation()), Bt(Finite(t.position())));
}

// A mirrored object has a negative scale; sizes need only its magnitude, so (-2, 1, 1) gives (2,
// 1, 1).
Vec3 AbsScale(const Transform& t) {
    const Vec3 s = Finite(t.lossyScale());
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Turns a size of any sign into one Bullet can use: -0.5 gives 0.5, while 0 and NaN give 0.001.
float Extent(float v) {
    return Clamp(std::fabs(v), kMinExtent, kMaxExtent, kMinExtent);
}

// Keeps only the vertices and triangles a shape may be made of; false when there are none.
bool UsableMesh(const Mesh& m, const std::string& where) {
    if (m.vertices.size() > kMaxMeshVertices || m.indices.size() > kMaxMeshIndices) {
        Log("MeshCollider on " + where + ": mesh of " + std::to_string(m.vertices.size()) +
            " vertices is over the " + std::to_string(kMaxMeshVertices) + " a collider takes");
        return false;
    }
    // At least three indices are required even for a convex hull, which is then built from the
    // vertices alone.
    if (m.vertices.empty() || m.indices.size() < 3) {
        Log("MeshCollider on " + where + ": empty mesh, no shape");
        return false;
    }
    return true;
}

// Wheel rays skip the car's own body.
class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(btDynamicsWorld& world, const btCollisionObject& self)
        : world_(world), self_(self) {}

    // Gives the vehicle the nearest body under a wheel, or null when there is nothing to stand on.
    // The fraction runs along the ray: a hit halfway from `from` to `to` reports 0.5.
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, const btCollisionObject& s)
                : ClosestRayResultCallback(a, b), self(&s) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                // The filter has to act here, during the search: a chassis or trigger accepted as
                // the closest hit would hide the ground behind it.
                if (proxy->m_clientObject == self) return false;
                // Wheels roll through trigger volumes.
                if (proxy->m_collisionFilterGroup & btBroadphaseProxy::SensorTrigger) return false;
                return ClosestRayResultCallback::needsCollision(proxy);
            }
            const btCollisionObject* self;
        } callback(from, to, self_);
        world_.rayTest(from, to, callback);
        if (!callback.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(callback.m_collisionObject);
        // A hit on something other than a rigid body, or on one without contact response, counts
        // as no ground; the ray is not cast again beyond it.
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject& self_;
};

// A static inside a function is built on first use, whatever order the program's globals start in.
// The pointers own nothing: the constructor adds an entry and the destructor takes it out.
std::unordered_map<const World*, PhysicsWorld*>& Installed() {
    static std::unordered_map<const World*, PhysicsWorld*> installed;
    return installed;
}

}  // namespace

struct PhysicsWorld::Impl {
    // A joined collider's state. While pending it has no shape and no Bullet object; sync then
    // makes it a trigger with a ghost, a part of `owner`, or a static body. A wheel without a body
    // is none of these and just waits.
    struct Part {
        Collider* collider = nullptr;
        WheelCollider* wheel = nullptr;  // the same collider, when it is a wheel
        Rigidbody* owner = nullptr;      // the body it belongs to; null: static or pending
        bool pending = true;             // joined, not yet sorted out
        // Declared before `shape` because a triangle mesh shape refers to this data without owning
        // it: members are destroyed in reverse, so the shape goes first.
        std::unique_ptr<btTriangleMesh> triangles;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btRigidBody> staticBody;
        // A trigger: read when it joined. Its ghost finds what overlaps it; `inside` holds the
        // bodies (Rigidbody handles) it overlapped after the last step.
        bool trigger = false;
        std::unique_ptr<btPairCachingGhostObject> ghost;
        std::vector<Handle> inside;
    };
    // What a body was last built with, to see a change made from code.
    struct Settings {
        float mass = 0, drag = 0, angularDrag = 0;
        bool useGravity = true, isKinematic = false;
        bool operator==(const Settings&) const = default;
    };
    // A Rigidbody's Bullet side. The members from `compound` to `vehicle` each refer to earlier
    // ones, so they are built in this order and dropped in reverse. `body` stays null from joining
    // until the first rebuild.
    struct Body {
        Rigidbody* rb = nullptr;
        std::vector<Collider*> parts;
        std::vector<WheelCollider*> wheels;  // in the vehicle's wheel order
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<VehicleRaycaster> raycaster;
        std::unique_ptr<btRaycastVehicle> vehicle;
        Settings settings;
        // Set exactly while the body waits in Impl::dirty, which keeps it from being listed twice.
        bool dirty = false;
        Vec3 writtenPosition{};  // the object's pose as the last step left it
        Quat writtenRotation{};
    };

    World& world;
    PhysicsWorld* self;
    // The order of these members matters: the dispatcher is built from the config, and the
    // dynamics world from all of the Bullet members it is given, so it must come after them and be
    // destroyed before them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;  // keeps each ghost's own list of overlapping pairs
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    std::unordered_map<const Collider*, Part> parts;
    std::unordered_map<const Rigidbody*, Body> bodies;
    std::vector<Collider*> pending;  // join order
    std::vector<Rigidbody*> dirty;
    std::vector<Body*> stepOrder;  // bodies in the order they joined
    std::vector<Part*> triggers;   // in the order they joined the simulation
    btManifoldArray manifolds;     // the trigger pass's buffers, kept
    std::vector<Handle> overlapping;

    Impl(World& w, PhysicsWorld* p) : world(w), self(p) {
        dynamics.setGravity({0, -9.81f, 0});
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    }

    // Bodies go before parts, because their compounds point at shapes the parts own. Everything is
    // taken out of the dynamics world here, while that world still exists, and the components'
    // back pointers are cleared so that none refers to a world that is gone.
    ~Impl() {
        for (auto& [rb, b] : bodies) {
            dropBody(b);
            b.rb->physics_ = nullptr;
        }
        for (auto& [c, part] : parts) {
            dropStatic(part);
            dropGhost(part);
            part.collider->physics_ = nullptr;
        }
    }

    // Clamping also makes the comparison in sync settle: a NaN mass reads as 1 every time, whereas
    // a raw NaN would differ from itself and force a rebuild on each step.
    static Settings SettingsOf(const Rigidbody& rb) {
        return {Clamp(rb.mass, kMinMass, kMaxMass, 1), Clamp(rb.drag, 0, 1e6f, 0),
                Clamp(rb.angularDrag, 0, 1e6f, 0), rb.useGravity, rb.isKinematic};
    }

    void markDirty(Body& b) {
        if (b.dirty) return;
        b.dirty = true;
        dirty.push_back(b.rb);
    }

    // --- shapes

    void buildShape(Part& p, bool dynamic) {
        p.shape.reset();
        p.triangles.reset();
        const ShapeDesc d = p.collider->shape();
        const Vec3 s = AbsScale(p.collider->transform());
        const float most = std::max({s.x, s.y, s.z});
        switch (d.kind) {
            case ShapeDesc::Kind::None:
            case ShapeDesc::Kind::Wheel:
                return;
            case ShapeDesc::Kind::Box: {
                const btVector3 half(Extent(d.size.x * s.x * 0.5f), Extent(d.size.y * s.y * 0.5f),
                                     Extent(d.size.z * s.z * 0.5f));
                auto box = std::make_unique<btBoxShape>(half);
                // The margin lies inside the box; a thin box keeps some of its extent.
                box->setMargin(std::min(btScalar(0.04), half.minAxis() * btScalar(0.5)));
                p.shape = std::move(box);
                return;
            }
            case ShapeDesc::Kind::Sphere:
                // A sphere cannot be stretched, so the largest scale wins: radius 0.5 under scale
                // (1, 3, 2) gives 1.5.
                p.shape = std::make_unique<btSphereShape>(Extent(d.radius * most));
                return;
            case ShapeDesc::Kind::Capsule: {
                const int axis = std::clamp(d.axis, 0, 2);
                const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
                const float across = axis == 0   ? std::max(s.y, s.z)
                                     : axis == 1 ? std::max(s.x, s.z)
                                                 : std::max(s.x, s.y);
                // The radius follows the larger of the two scales across the axis, the height the
                // scale along it.
                const float r = Extent(d.radius * across);
                const float h = Extent(d.height * along);
                // The height includes both round ends, but Bullet takes the straight part alone.
                // Height 2 and radius 0.5 leave 1; a height under two radii leaves 0, which is a
                // sphere.
                const float cylinder = std::max(h - 2 * r, 0.0f);
                if (axis == 0)
                    p.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
                else if (axis == 1)
                    p.shape = std::make_unique<btCapsuleShape>(r, cylinder);
                else
                    p.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                return;
            }
            case ShapeDesc::Kind::Mesh:
                buildMesh(p, *d.mesh, s, dynamic);
                return;
        }
    }

    // Bakes the scale into the vertices. A moving body gets a convex hull, as Bullet's triangle
    // mesh shape is meant for static geometry; static colliders and triggers keep the triangles
    // themselves.
    void buildMesh(Part& p, const Mesh& m, Vec3 s, bool dynamic) {
        if (!UsableMesh(m, p.collider->object().path())) return;
        auto at = [&](std::uint32_t i) {
            const Vertex& v = m.vertices[i];
            return btVector3(Finite(v.px * s.x), Finite(v.py * s.y), Finite(v.pz * s.z));
        };
        if (dynamic) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounding box, which would otherwise be recomputed for
            // each point; the call after the loop does it once.
            for (std::uint32_t i = 0; i < m.vertices.size(); ++i) hull->addPoint(at(i), false);
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            hull->setMargin(0.01f);  // the margin lies outside the hull: keep it thin
            p.shape = std::move(hull);
            return;
        }
        auto triangles = std::make_unique<btTriangleMesh>();
        const auto n = static_cast<std::uint32_t>(m.vertices.size());
        // The bound i + 2 leaves out an incomplete triangle at the end: with 7 indices the loop
        // runs for 0 and 3 and ignores the last index.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;  // a broken index drops its triangle
            triangles->addTriangle(at(a), at(b), at(c));
        }
        if (triangles->getNumTriangles() == 0) {
            Log("MeshCollider on " + p.collider->object().path() + ": no triangles, no shape");
            return;
        }
        p.shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
        // Moving the pointer leaves the mesh data at the same address, so the shape built from it
        // above stays valid.
        p.triangles = std::move(triangles);
    }

    // --- static colliders

    void buildStatic(Part& p) {
        buildShape(p, false);
        if (!p.shape) return;
        // Mass 0 makes the body static in Bullet. Its pose is taken once, here; step does not move
        // static bodies.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, p.shape.get());
        info.m_startWorldTransform = PoseOf(*p.collider);
        p.staticBody = std::make_unique<btRigidBody>(info);
        dynamics.addRigidBody(p.staticBody.get());
    }

    // Works for a part without a static body too, such as a waiting wheel. The body leaves the
    // world before its shape is freed, and the shape before its triangles.
    void dropStatic(Part& p) {
        if (p.staticBody) dynamics.removeRigidBody(p.staticBody.get());
        p.staticBody.reset();
        p.shape.reset();
        p.triangles.reset();
    }

    // --- triggers

    // Triggers see moving bodies only: static colliders and other triggers are filtered out
    // before any overlap is computed.
    static constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
    // AllFilter has every bit set, so the XOR clears just the static and trigger bits. Bullet
    // needs both sides of a pair to accept each other, so refusing on this side is enough.
    static constexpr int kTriggerMask =
        btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | kTriggerGroup);

    void buildGhost(Part& p) {
        buildShape(p, false);
        if (!p.shape) return;
        p.ghost = std::make_unique<btPairCachingGhostObject>();
        p.ghost->setCollisionShape(p.shape.get());
        p.ghost->setWorldTransform(PoseOf(*p.collider));
        p.ghost->setCollisionFlags(p.ghost->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // A sleeping ghost beside a sleeping body would stop seeing it.
        p.ghost->setActivationState(DISABLE_DEACTIVATION);
        dynamics.addCollisionObject(p.ghost.get(), kTriggerGroup, kTriggerMask);
        // The list holds the Part's address, which lasts until the collider leaves; dropGhost must
        // remove it before then.
        triggers.push_back(&p);
    }

    // With no ghost there is nothing to undo: a trigger whose shape could not be built was not
    // added to the world or to `triggers`.
    void dropGhost(Part& p) {
        if (!p.ghost) return;
        dynamics.removeCollisionObject(p.ghost.get());
        std::erase(triggers, &p);
        p.ghost.reset();
        p.shape.reset();
        p.triangles.reset();
        p.inside.clear();
    }

    // Whether the pair's narrow phase of the last step found the two touching.
    bool touching(const btBroadphasePair& pair) {
        // The ghost's own list records overlapping bounding boxes only. The contacts belong to the
        // matching pair in the world's cache, so that pair is looked up by its two proxies.
        btBroadphasePair* found = dynamics.getPairCache()->findPair(pair.m_pProxy0, pair.m_pProxy1);
        if (!found || !found->m_algorithm) return false;
        manifolds.resize(0);
        found->m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i)
            for (int j = 0; j < manifolds[i]->getNumContacts(); ++j)
                if (manifolds[i]->getContactPoint(j).getDistance() <= 0) return true;
        return false;
    }

    // Queues an enter for each body overlapping a trigger now and not after the last step.
    void reportTriggers() {
        for (Part* t : triggers) {
            overlapping.clear();
            btBroadphasePairArray& pairs =
                t->ghost->getOverlappingPairCache()->getOverlappingPairArray();
            for (int i = 0; i < pairs.size(); ++i) {
                const btBroadphasePair& pair = pairs[i];
                // The ghost may be on either side of the pair, so the other proxy is found by
                // comparison.
                btBroadphaseProxy* other = pair.m_pProxy0->m_clientObject == t->ghost.get()
                                               ? pair.m_pProxy1
                                               : pair.m_pProxy0;
                auto* b = static_cast<Body*>(
                    static_cast<btCollisionObject*>(other->m_clientObject)->getUserPointer());
                // Only bodies made in rebuild carry a Body as their user pointer; a null one is no
                // Rigidbody and is passed over.
                if (!b || !touching(pair)) continue;
                const Handle h = b->rb->handle();
                if (std::find(overlapping.begin(), overlapping.end(), h) != overlapping.end())
                    continue;
                // Recorded before the tests below, so a body that was already inside, or is the
                // trigger's own, still counts as inside after this step.
                overlapping.push_back(h);
                if (std::find(t->inside.begin(), t->inside.end(), h) != t->inside.end()) continue;
                if (ownerOf(*t->collider) == b->rb) continue;  // its own body
                // Each side is told about the other, so one entry queues two calls, and they are
                // queued here rather than run in the middle of this loop.
                world.QueueTriggerEnter(t->collider->object(), b->rb->object());
                world.QueueTriggerEnter(b->rb->object(), t->collider->object());
            }
            // The new list replaces the old one, so a body that left is forgotten and enters anew
            // when it returns. The old list's memory serves the next trigger.
            t->inside.swap(overlapping);
        }
    }

    // Without this a body that leaves the world and joins again inside a trigger would look as if
    // it had been there all along, and no enter would be queued.
    void forget(const Rigidbody& rb) {
        for (Part* t : triggers) std::erase(t->inside, rb.handle());
    }

    // --- bodies

    void dropBody(Body& b) {
        if (b.vehicle) dynamics.removeAction(b.vehicle.get());
        b.vehicle.reset();
        b.raycaster.reset();
        if (b.body) dynamics.removeRigidBody(b.body.get());
        b.body.reset();
        b.compound.reset();
    }

    // Takes a part out of the body it belonged to; the body is rebuilt before the next step.
    void detach(Part& p) {
        auto it = bodies.find(p.owner);
        if (it != bodies.end()) {
            Body& b = it->second;
            // The compound holds a bare pointer to the shape, so the child is removed before the
            // shape is freed below.
            if (b.compound && p.shape) b.compound->removeChildShape(p.shape.get());
            std::erase(b.parts, p.collider);
            if (p.wheel) std::erase(b.wheels, p.wheel);
            markDirty(b);
        }
        p.owner = nullptr;
        p.shape.reset();
        p.triangles.reset();
    }

    // Builds the Bullet body from scratch out of the Rigidbody's present fields and parts. Trigger
    // lists keep handles rather than Bullet pointers, so a rebuild does not by itself count as
    // leaving and entering.
    void rebuild(Body& b) {
        b.dirty = false;
        btVector3 linear(0, 0, 0), angular(0, 0, 0);
        // The new body starts at rest, so the old one's speed is saved and handed over; otherwise
        // changing the drag of a moving body would stop it.
        if (b.body) {
            linear = b.body->getLinearVelocity();
            angular = b.body->getAngularVelocity();
        }
        // Must come before the shapes are rebuilt: the old compound still points at the ones
        // buildShape frees.
        dropBody(b);
        const Transform& t = b.rb->transform();
        const btTransform pose = PoseOf(t);
        const btTransform toBody = pose.inverse();
        b.compound = std::make_unique<btCompoundShape>();
        for (Collider* c : b.parts) {
            Part& p = parts.at(c);
            buildShape(p, true);
            // Takes the collider's world pose into the body's frame. With no rotation, a body at x
            // = 3 and a collider centred at x = 5 give a child at x = 2.
            if (p.shape) b.compound->addChildShape(toBody * PoseOf(*c), p.shape.get());
        }

        b.settings = SettingsOf(*b.rb);
        const Settings& s = b.settings;
        const float mass = s.isKinematic ? 0.0f : s.mass;
        btVector3 inertia(0, 0, 0);
        if (!s.isKinematic) {
            if (b.compound->getNumChildShapes() > 0)
                b.compound->calculateLocalInertia(mass, inertia);
            else
                inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a half-metre ball
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
        info.m_startWorldTransform = pose;
        // Drag per second as Bullet's damping: the speed left after one second is exp(-drag).
        info.m_linearDamping = 1 - std::exp(-s.drag);
        info.m_angularDamping = 1 - std::exp(-s.angularDrag);
        b.body = std::make_unique<btRigidBody>(info);
        if (s.isKinematic) {
            b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
            b.body->setActivationState(DISABLE_DEACTIVATION);
        }
        // The flag has to be set before addRigidBody, which hands the world's gravity to bodies
        // without it. It also makes a later change of the world's gravity pass this body by.
        if (!s.useGravity) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setUserPointer(&b);
        if (s.isKinematic)
            // Bullet files a kinematic body with the static ones; triggers must tell them apart.
            dynamics.addRigidBody(
                b.body.get(), btBroadphaseProxy::KinematicFilter,
                btBroadphaseProxy::AllFilter ^
                    (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter));
        else
            dynamics.addRigidBody(b.body.get());
        if (!s.useGravity) b.body->setGravity({0, 0, 0});
        // A kinematic body takes its motion from its object's pose, so the saved speed is not
        // given to it.
        if (!s.isKinematic) {
            b.body->setLinearVelocity(linear);
            b.body->setAngularVelocity(angular);
        }
        // Noting the pose just used keeps beforeStep from taking it for a move made from code.
        b.writtenPosition = t.position();
        b.writtenRotation = t.rotation();

        if (b.wheels.empty()) return;
        b.raycaster = std::make_unique<VehicleRaycaster>(dynamics, *b.body);
        btRaycastVehicle::btVehicleTuning tuning;
        b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
        // Axis numbers for right, up and forward: x, y and z. The wheel's down direction, its axle
        // and the front test on z below agree with this.
        b.vehicle->setCoordinateSystem(0, 1, 2);
        for (WheelCollider* w : b.wheels) {
            const btVector3 at = toBody * PoseOf(*w).getOrigin();
            // The rest length 0 and the tiny radius are only there to create the wheel;
            // applyWheels sets the real values right after. A wheel ahead of the body's origin,
            // with z above 0, is marked as a front wheel.
            b.vehicle->addWheel(at, {0, -1, 0}, {-1, 0, 0}, 0, kMinExtent, tuning, at.z() > 0);
        }
        applyWheels(b);
        // A sleeping car would not follow a change of its suspension.
        b.body->setActivationState(DISABLE_DEACTIVATION);
        dynamics.addAction(b.vehicle.get());
    }

    // The wheels' fields, read every step so that a change from code is felt in the next one.
    void applyWheels(Body& b) {
        // A kinematic body's Bullet mass is 0, so 1 stands in to keep the divisions below finite.
        const float mass = b.settings.isKinematic ? 1.0f : b.settings.mass;
        // Relies on vehicle wheel i being b.wheels[i]. The list can change between steps, but each
        // change marks the body dirty, and sync rebuilds the vehicle before this runs.
        for (int i = 0; i < b.vehicle->getNumWheels(); ++i) {
            const WheelCollider& w = *b.wheels[static_cast<std::size_t>(i)];
            btWheelInfo& info = b.vehicle->getWheelInfo(i);
            const float travel = Clamp(w.suspensionDistance, 0, kMaxSuspension, 0);
            info.m_suspensionRestLength1 = travel;
            // Bullet wants this one in centimetres: 0.3 becomes 30.
            info.m_maxSuspensionTravelCm = travel * 100;
            info.m_wheelsRadius = Extent(w.radius);
            // Bullet's spring and damper act per unit of the chassis mass.
            info.m_suspensionStiffness = Clamp(w.suspensionSpring, 0, kMaxSpring, 0) / mass;
            const float damper = Clamp(w.suspensionDamper, 0, kMaxSpring, 0) / mass;
            info.m_wheelsDampingCompression = damper;
            info.m_wheelsDampingRelaxation = damper;
            // Bullet caps the suspension force at this value; so high a cap leaves the force to
            // the spring and damper fields.
            info.m_maxSuspensionForce = 1e12f;
        }
    }

    // Joined colliders of rb's object and its children, down to another body's object.
    void collectParts(Object& o, const Rigidbody& rb, std::vector<Part*>& out) {
        if (auto* other = o.GetComponent<Rigidbody>();
            other && other != &rb && other->physics_ == self)
            return;
        for (Collider* c : o.GetComponents<Collider>())
            if (c->physics_ == self && !parts.at(c).trigger) out.push_back(&parts.at(c));
        for (Object* child : o.children()) collectParts(*child, rb, out);
    }

    // The nearest joined body wins, starting with the collider's own object and going up; null
    // means there is none. Bodies that have not joined this world are passed over, and ownership
    // moves on to the next one up.
    Rigidbody* ownerOf(const Collider& c) {
        for (Object* o = &c.object(); o; o = o->parent())
            for (Rigidbody* rb : o->GetComponents<Rigidbody>())
                if (rb->physics_ == self) return rb;
        return nullptr;
    }

    // Sorts out what joined or changed since the last step.
    void sync() {
        std::vector<Collider*> joining;
        joining.swap(pending);
        for (Collider* c : joining) {
            Part& p = parts.at(c);
            p.pending = false;
            // Wheels are not made triggers, whatever their isTrigger says.
            p.trigger = c->isTrigger && !p.wheel;
            if (p.trigger) {
                buildGhost(p);
            } else if (Rigidbody* rb = ownerOf(*c)) {
                Body& b = bodies.at(rb);
                p.owner = rb;
                if (p.wheel)
                    b.wheels.push_back(p.wheel);
                else
                    b.parts.push_back(c);
                markDirty(b);
            } else if (!p.wheel) {
                buildStatic(p);
            }
        }
        for (Body* b : stepOrder)
            if (!b->dirty && SettingsOf(*b->rb) != b->settings) markDirty(*b);
        std::vector<Rigidbody*> rebuilding;
        // Colliders are sorted first and bodies rebuilt afterwards, so a car whose body and four
        // wheels join together is built once, with all its parts known.
        rebuilding.swap(dirty);
        for (Rigidbody* rb : rebuilding)
            if (auto it = bodies.find(rb); it != bodies.end() && it->second.dirty)
                rebuild(it->second);
    }

    void beforeStep(Body& b) {
        const Transform& t = b.rb->transform();
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        // An exact comparison works because the written pose is read back from the Transform after
        // each step, so rounding in the conversion is not mistaken for a move.
        const bool moved = position != b.writtenPosition || rotation != b.writtenRotation;
        if (b.settings.isKinematic || moved) {
            const btTransform pose = PoseOf(t);
            b.body->setWorldTransform(pose);
            // A moved dynamic body is teleported, so both poses are set. For a kinematic body the
            // older pose is left alone: Bullet works out its velocity from the difference, which
            // is how it pushes what it touches.
            if (!b.settings.isKinematic) b.body->setInterpolationWorldTransform(pose);
            b.body->activate();
        }
        if (b.vehicle) applyWheels(b);
    }

    void afterStep(Body& b) {
        Transform& t = b.rb->transform();
        // Kinematic bodies are driven by their objects, so nothing is written back for them.
        if (!b.settings.isKinematic) {
            const btTransform& pose = b.body->getWorldTransform();
            t.setRotation(FromBt(pose.getRotation()));
            t.setPosition(FromBt(pose.getOrigin()));
        }
        // Taken from the Transform rather than from Bullet, to match exactly what beforeStep will
        // read if nobody moves the object.
        b.writtenPosition = t.position();
        b.writtenRotation = t.rotation();
        if (!b.vehicle) return;
        const Quat body = t.rotation();
        for (int i = 0; i < b.vehicle->getNumWheels(); ++i) {
            WheelCollider& w = *b.wheels[static_cast<std::size_t>(i)];
            // Read before updateWheelTransform: it clears the contact.
            w.grounded_ = b.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
            // The false asks for the wheel at the chassis's real pose instead of Bullet's
            // interpolated one.
            b.vehicle->updateWheelTransform(i, false);
            const btWheelInfo& info = b.vehicle->getWheelInfo(i);
            constexpr float kDegrees = 57.29577951f;
            w.posePosition_ = FromBt(info.m_worldTransform.getOrigin());
            // Bullet gives spin and steering in radians while Quat::Euler is passed degrees: a
            // quarter turn of 1.5708 becomes 90. The body's rotation goes on the left, which takes
            // the wheel's turn from the body's frame to the world.
            w.poseRotation_ =
                body * Quat::Euler(info.m_rotation * kDegrees, info.m_steering * kDegrees, 0);
            w.posed_ = true;
        }
    }

    void step(float dt) {
        // The negated test also turns away NaN, for which dt > 0 is false.
        if (!(dt > 0) || !std::isfinite(dt)) return;
        // Must come first: it builds the bodies and ghosts used below, and drops outdated ones
        // before any pose is read.
        sync();
        for (Body* b : stepOrder)
            if (b->body) beforeStep(*b);
        // Bullet does not move ghosts, so each follows its collider here, before the collision
        // pass looks for overlaps.
        for (Part* t : triggers) t->ghost->setWorldTransform(PoseOf(*t->collider));
        // Zero substeps makes Bullet simulate exactly dt in a single step, with no time carried
        // over, so the poses read afterwards are not interpolated.
        dynamics.stepSimulation(dt, 0, dt);
        for (Body* b : stepOrder)
            if (b->body) afterStep(*b);
        reportTriggers();
    }
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world, this)) {
    Installed()[&world] = this;
}

// Uses only the World's address, as the key of its entry. Impl's destructor runs after this body
// and detaches the components.
PhysicsWorld::~PhysicsWorld() {
    Installed().erase(&impl_->world);
}

// Calling it again for the same World returns the physics world already there and leaves the step
// hook as it is.
PhysicsWorld& PhysicsWorld::Install(World& world) {
    if (PhysicsWorld* existing = Of(world)) return *existing;
    std::shared_ptr<PhysicsWorld> physics(new PhysicsWorld(world));
    // The World's step hook keeps the physics world: it goes when the World does.
    world.SetPhysicsStep([physics](float dt) { physics->Step(dt); });
    return *physics;
}

PhysicsWorld* PhysicsWorld::Of(const World& world) {
    auto it = Installed().find(&world);
    return it == Installed().end() ? nullptr : it->second;
}

void PhysicsWorld::Step(float dt) {
    impl_->step(dt);
}

Vec3 PhysicsWorld::gravity() const {
    return FromBt(impl_->dynamics.getGravity());
}

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->dynamics.setGravity(Bt(Finite(g)));
}

// Counts Bullet's collision objects, so static colliders and trigger ghosts are included, while
// what has only joined shows up after the next step.
int PhysicsWorld::bodyCount() const {
    return impl_->dynamics.getNumCollisionObjects();
}

// Does no Bullet work: the shape is built by sync in the next step, so fields set between joining
// and that step are still taken into account. Joining twice has no effect.
void PhysicsWorld::Join(Collider& c) {
    if (c.physics_) return;
    Impl::Part& p = impl_->parts[&c];
    p.collider = &c;
    p.wheel = dynamic_cast<WheelCollider*>(&c);
    c.physics_ = this;
    impl_->pending.push_back(&c);
}

// Touches nothing of c but its address: a collider's destructor calls it.
void PhysicsWorld::Leave(Collider& c) {
    auto it = impl_->parts.find(&c);
    if (it == impl_->parts.end()) return;
    Impl::Part& p = it->second;
    // The order of the tests matters: a pending part has no Bullet objects yet and only needs to
    // leave the queue. The last branch also covers a wheel without a body.
    if (p.pending)
        std::erase(impl_->pending, &c);
    else if (p.trigger)
        impl_->dropGhost(p);
    else if (p.owner)
        impl_->detach(p);
    else
        impl_->dropStatic(p);
    c.physics_ = nullptr;
    // Comes last, since p refers to the entry erased here and Bullet no longer uses any of its
    // shapes.
    impl_->parts.erase(it);
}

void PhysicsWorld::Join(Rigidbody& rb) {
    if (rb.physics_) return;
    rb.physics_ = this;
    Impl::Body& b = impl_->bodies[&rb];
    b.rb = &rb;
    impl_->stepOrder.push_back(&b);
    impl_->markDirty(b);
    // Colliders already in the world below it become its parts.
    std::vector<Impl::Part*> below;
    // Only a search; the changes follow in a loop of their own.
    impl_->collectParts(rb.object(), rb, below);
    for (Impl::Part* p : below) {
        // Still in the queue, so sync will find its owner anyway; queueing it again would add it
        // to a body twice.
        if (p->pending) continue;
        // A part may have belonged to a body further up, which is marked for a rebuild without it,
        // or have been static. Either way it is queued, and ownerOf now finds the new body first.
        if (p->owner)
            impl_->detach(*p);
        else
            impl_->dropStatic(*p);
        p->pending = true;
        impl_->pending.push_back(p->collider);
    }
}

void PhysicsWorld::Leave(Rigidbody& rb) {
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end()) return;
    Impl::Body& b = it->second;
    // The compound has to go before requeue frees the shapes it points at.
    impl_->dropBody(b);
    // Its colliders are sorted out again: static now, or parts of a body further up.
    auto requeue = [&](Collider* c) {
        Impl::Part& p = impl_->parts.at(c);
        // The owner is cleared directly instead of through detach, which would edit the lists
        // being walked below and mark this departing body dirty.
        p.owner = nullptr;
        p.shape.reset();
        p.triangles.reset();
        p.pending = true;
        impl_->pending.push_back(c);
    };
    for (Collider* c : b.parts) requeue(c);
    for (WheelCollider* w : b.wheels) requeue(w);
    std::erase(impl_->dirty, &rb);
    std::erase(impl_->stepOrder, &b);
    impl_->forget(rb);
    // With this cleared, ownerOf no longer sees the body when the next sync sorts the requeued
    // colliders.
    rb.physics_ = nullptr;
    impl_->bodies.erase(it);
}

// Reads zero for a Rigidbody that is not in this world or whose Bullet body the next step has yet
// to build.
Vec3 PhysicsWorld::Velocity(const Rigidbody& rb) const {
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end() || !it->second.body) return {};
    return FromBt(it->second.body->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, Vec3 v) {
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end() || !it->second.body) return;
    it->second.body->setLinearVelocity(Bt(Finite(v)));
    // Bullet does not move a sleeping body, so it is woken for the new speed to show.
    it->second.body->activate();
}

}  // namespace engine
