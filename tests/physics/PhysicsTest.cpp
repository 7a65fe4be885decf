// The physics world: bodies fall and rest on static colliders, colliders leave the world when
// disabled and come back when enabled, a car rests on its wheels at a height its suspension
// distance sets, and hostile values are refused in the file or clamped in the step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// The waits below count on one TestWorld frame lasting 1/60 s; with another frame length each
// Seconds call would cover a different stretch of simulated time.
constexpr int kFramesPerSecond = 60;

// Member order matters: physics is initialised from t.world(), so t has to be declared before it.
// The reference owns nothing and is valid only as long as t lives.
struct Physics {
    test::TestWorld t;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Install(t.world());

    // The product is cut to whole frames: 0.5 s runs 30 frames, and anything under 1/60 s runs
    // none.
    void Seconds(float s) { t.Frames(static_cast<int>(s * kFramesPerSecond)); }

    // Both kinds of ground have their upper surface at y = 0, so one table of rest heights serves
    // both. The box is 1 thick and centred at -0.5, hence spans -1 to 0; the plane mesh stays at
    // the origin.
    engine::Object& Ground(bool mesh = false) {
        engine::Object& g = t.world().CreateObject("Ground");
        if (mesh) {
            auto& r = g.AddComponent<engine::MeshRenderer>();
            r.mesh = "plane";
            r.size = {40, 1, 40};
            g.AddComponent<engine::MeshCollider>();
        } else {
            g.transform().setLocalPosition({0, -0.5f, 0});
            g.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
        }
        return g;
    }
    // Only places the object. The caller adds the collider and the Rigidbody, and without the
    // latter it stays where it is.
    engine::Object& Falling(const char* name, engine::Vec3 at) {
        engine::Object& o = t.world().CreateObject(name);
        o.transform().setLocalPosition(at);
        return o;
    }
};

// Each shape dropped on each ground comes to rest with its lowest point on the ground.
TEST(PhysicsTest, ShapesFallOntoStaticGroundAndRest) {
    struct Case {
        const char* what;
        bool meshGround;
        // Height of the object's origin at rest, not of its lowest point, so it depends on the
        // shape's size, offset and scale.
        float restY;
        // A plain function pointer: the lambdas in the table convert to it only because they
        // capture nothing.
        void (*shape)(engine::Object&);
    };
    const Case cases[] = {
        {"box on a box", false, 0.5f,
         [](engine::Object& o) { o.AddComponent<engine::BoxCollider>(); }},
        {"box on a plane mesh", true, 0.5f,
         [](engine::Object& o) { o.AddComponent<engine::BoxCollider>(); }},
        {"sphere", false, 0.5f,
         [](engine::Object& o) { o.AddComponent<engine::SphereCollider>(); }},
        {"capsule lying along X", false, 0.3f,
         [](engine::Object& o) {
             // Lying on its side, the capsule touches the ground one radius below its centre,
             // hence 0.3; the height plays no part.
             auto& c = o.AddComponent<engine::CapsuleCollider>();
             c.radius = 0.3f;
             c.direction = engine::CapsuleCollider::Direction::X;
         }},
        // 2 units tall, its centre 0.5 above the object's origin
        {"scaled box, collider off-centre", false, 0.5f,
         [](engine::Object& o) {
             // Scale acts on the collider's offset as well as its size: the half height becomes 1
             // and the centre sits 0.25 * 2 = 0.5 above the origin, so the bottom is 0.5 below it.
             o.transform().setLocalScale({2, 2, 2});
             o.AddComponent<engine::BoxCollider>().center = {0, 0.25f, 0};
         }},
        {"convex hull of a box mesh", true, 0.5f,
         [](engine::Object& o) {
             o.AddComponent<engine::MeshRenderer>();
             o.AddComponent<engine::MeshCollider>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Physics p;
        p.Ground(c.meshGround);
        engine::Object& o = p.Falling("Body", {0, 3, 0});
        c.shape(o);
        // Added after the collider, so each case also covers a shape that is already there when
        // its body arrives.
        auto& rb = o.AddComponent<engine::Rigidbody>();
        // Ten frames are 1/6 s, a free fall of about 0.14 units: enough to see movement while the
        // body is still well above the ground.
        p.t.Frames(10);
        EXPECT_LT(o.transform().position().y, 3.0f) << "falls";
        p.Seconds(3);
        EXPECT_NEAR(o.transform().position().y, c.restY, 0.03f);
        // The height alone could be met in passing; a speed near zero shows that the body has
        // stopped there.
        EXPECT_LT(rb.velocity().Length(), 0.05f);
    }
}

TEST(PhysicsTest, ADisabledColliderLeavesTheWorldAndComesBackEnabled) {
    Physics p;
    engine::Object& ground = p.Ground();
    auto& floor = *ground.GetComponent<engine::BoxCollider>();
    engine::Object& box = p.Falling("Box", {0, 2, 0});
    box.AddComponent<engine::BoxCollider>();
    auto& rb = box.AddComponent<engine::Rigidbody>();
    p.Seconds(2);
    ASSERT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    // A static collider counts as a body of its own, so floor and box make two.
    EXPECT_EQ(p.physics.bodyCount(), 2);

    floor.setEnabled(false);
    EXPECT_FALSE(floor.inWorld());
    // Read with no frame in between: switching a collider off takes effect at once, unlike the
    // joining checked at the end of this test.
    EXPECT_EQ(p.physics.bodyCount(), 1);
    p.Seconds(1);
    // The box was at rest, so losing its support has to set it moving again. One second of free
    // fall is nearly 5 units, far past the limit.
    EXPECT_LT(box.transform().position().y, -1.0f) << "falls through where the floor was";

    floor.setEnabled(true);
    box.transform().setLocalPosition({0, 2, 0});  // moved from code: the body follows
    // The fall left the box with a high downward speed, which a new position alone would not take
    // away.
    rb.setVelocity({});
    p.Seconds(2);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f) << "rests on the floor again";

    ground.SetActive(false);  // leaving the active hierarchy is leaving the world
    p.Seconds(1);
    EXPECT_LT(box.transform().position().y, -1.0f);
    ground.SetActive(true);
    EXPECT_EQ(p.physics.bodyCount(), 1) << "joins now, is built before the next step";
    p.t.Frames(2);
    EXPECT_EQ(p.physics.bodyCount(), 2);
}

// A box's own collider going off leaves the body with no shape: it falls through the floor;
// a Rigidbody going off makes its colliders static.
TEST(PhysicsTest, BodiesAreRebuiltWhenTheirPartsChange) {
    Physics p;
    p.Ground();
    engine::Object& box = p.Falling("Box", {0, 2, 0});
    auto& own = box.AddComponent<engine::BoxCollider>();
    auto& rb = box.AddComponent<engine::Rigidbody>();
    p.Seconds(2);
    rb.setEnabled(false);
    box.transform().setLocalPosition({0, 5, 0});
    p.Seconds(1);
    // Exact equality on purpose: a step that wrote the transform back, even with a tiny rounding
    // error, would show here.
    EXPECT_EQ(box.transform().position().y, 5.0f) << "static now: nothing moves it";
    rb.setEnabled(true);
    p.Seconds(3);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    own.setEnabled(false);
    p.Seconds(1);
    EXPECT_LT(box.transform().position().y, -1.0f);
}

// A car from the scene "physics_car", which brings its own ground. The car and wheel pointers are
// borrowed from the world in p; wheels keeps the order front left, front right, rear left, rear
// right, so wheels[0] is the front left one.
struct Car {
    Physics p;
    engine::Object* car = nullptr;
    std::vector<engine::WheelCollider*> wheels;

    Car() {
        p.t.Load("physics_car");
        car = p.t.Find("Car");
        for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
            wheels.push_back(p.t.Get<engine::WheelCollider>(w));
    }
    // Runs until the body stops moving (at most 8 s); its height then.
    float Settle() {
        float before = car->transform().position().y;
        for (int i = 0; i < 16; ++i) {
            p.Seconds(0.5f);
            const float now = car->transform().position().y;
            // Two samples half a second apart must agree within 0.001. Comparing neighbouring
            // frames instead would take the turning point of a bounce for rest.
            if (std::fabs(now - before) < 0.001f) return now;
            before = now;
        }
        // Marks the test as failed but does not stop it, so a height still has to be returned.
        ADD_FAILURE() << "the car did not settle";
        return before;
    }
    void SetSuspension(float d) {
        for (auto* w : wheels) w->suspensionDistance = d;
    }
};

TEST(PhysicsTest, ACarRestsOnItsWheelsAndSitsLowerOnShorterSuspension) {
    Car c;
    const float high = c.Settle();
    // Springs of 35000 N/m under a quarter of 1500 kg compress by m g / 4 k = 0.105.
    const float compression = 1500 * 9.81f / (4 * 35000);
    // With the numbers put in: 0.33 + (0.35 - 0.105) + 0.2 = 0.775, the height of the body's
    // origin above ground at y = 0.
    EXPECT_NEAR(high, 0.33f + (0.35f - compression) + 0.2f, 0.02f);
    EXPECT_GT(high - 0.25f, 0.1f) << "the body stays clear of the ground";
    for (auto* w : c.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->GetWorldPosition().y, 0.33f, 0.02f) << "the wheel touches the ground";
    }
    EXPECT_NEAR(c.wheels[0]->GetWorldPosition().x, -0.8f, 0.02f);
    EXPECT_NEAR(c.car->transform().eulerAngles().x, 0, 0.5f) << "level";

    c.SetSuspension(0.15f);  // written at run time: felt from the next step
    const float low = c.Settle();
    // The compression depends on load and spring strength, not on the suspension distance, so the
    // whole change of 0.35 - 0.15 = 0.2 shows up in the body's height.
    EXPECT_NEAR(high - low, 0.2f, 0.02f);
    c.SetSuspension(0.35f);
    EXPECT_NEAR(c.Settle(), high, 0.01f);
}

// With no Rigidbody around it, the wheel has no suspension to simulate: it reports a point
// straight below its object by the full distance, 2 - 0.5 = 1.5.
TEST(PhysicsTest, WheelsOutsideAVehicleRestAtFullExtension) {
    Physics p;
    engine::Object& o = p.t.world().CreateObject("Loose");
    o.transform().setLocalPosition({1, 2, 3});
    auto& w = o.AddComponent<engine::WheelCollider>();
    w.suspensionDistance = 0.5f;
    p.t.Frames(3);
    EXPECT_FALSE(w.isGrounded());
    EXPECT_EQ(w.GetWorldPosition(), (engine::Vec3{1, 1.5f, 3}));
}

// Writes a scene with one object and one component field, loads it, and returns the loader's
// error, or an empty string if it loaded. The value goes in as raw JSON, so a text value would
// need its own quotes.
std::string ErrorOf(const std::string& type, const std::string& field, const std::string& value) {
    const fs::path dir = fs::temp_directory_path() / "slammed_physics_test";
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the library reads it.
    std::ofstream(dir / "bad.json")
        << "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"" << type
        << "\", \"fields\": {\n\"" << field << "\": " << value << "}}]}]}";
    engine::SceneLibrary lib({dir.string()}, {test::FixturesDir()});
    auto job = lib.Begin("bad");
    // Both conditions are needed: a job that fails may never reach 1, and the loop would then not
    // end.
    while (job->Step() < 1 && !job->failed()) {
    }
    return job->failed() ? job->error() : "";
}

TEST(PhysicsTest, HostileValuesAreRefusedInTheFile) {
    test::TestWorld t;
    struct Case {
        const char *type, *field, *value;
    };
    const Case cases[] = {
        {"Rigidbody", "mass", "0"},
        {"Rigidbody", "mass", "-5"},
        {"Rigidbody", "drag", "-1"},
        {"SphereCollider", "radius", "-1"},
        {"CapsuleCollider", "height", "-2"},
        {"WheelCollider", "radius", "-0.3"},
        {"WheelCollider", "suspensionDistance", "-0.1"},
        {"WheelCollider", "suspensionDistance", "11"},
        {"WheelCollider", "suspensionSpring", "-1"},
        {"CapsuleCollider", "direction", "3"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.type, c.field, c.value);
        // Only the field's name is looked for, so the wording around it may change freely.
        EXPECT_NE(error.find(std::string("field \"") + c.field + "\""), std::string::npos)
            << c.type << "." << c.field << " = " << c.value << ": " << error;
    }
    // Together with the refused 11 above, this pins the upper limit: 10 itself is still allowed.
    EXPECT_EQ(ErrorOf("WheelCollider", "suspensionDistance", "10"), "");
}

// Values set from code are clamped in the step: nothing crashes, nothing becomes NaN.
TEST(PhysicsTest, HostileValuesFromCodeAreClampedInTheStep) {
    const float nan = std::nanf("");
    Car c;
    c.p.Ground();  // a second ground, on the first
    engine::Object& ball = c.p.Falling("Ball", {5, 2, 0});
    auto& sphere = ball.AddComponent<engine::SphereCollider>();
    sphere.radius = -4;
    auto& ballBody = ball.AddComponent<engine::Rigidbody>();
    engine::Object& box = c.p.Falling("Box", {-5, 2, 0});
    box.AddComponent<engine::BoxCollider>().size = {nan, -1, 1e30f};
    box.AddComponent<engine::Rigidbody>().mass = nan;
    engine::Object& capsule = c.p.Falling("Capsule", {0, 2, 6});
    auto& cap = capsule.AddComponent<engine::CapsuleCollider>();
    cap.radius = nan;
    cap.height = -3;
    // The loader refuses a direction of 3, but a cast puts any number into the enum, so the step
    // has to cope with it too.
    cap.direction = static_cast<engine::CapsuleCollider::Direction>(7);
    capsule.AddComponent<engine::Rigidbody>().mass = 0;
    engine::Object& empty = c.p.Falling("Empty", {0, 2, -6});
    auto& r = empty.AddComponent<engine::MeshRenderer>();
    r.customMesh = std::make_shared<engine::Mesh>();
    // Three vertices allow the indices 0 to 2; using 7 unchecked would read beyond the array.
    r.customMesh->vertices.resize(3);
    r.customMesh->indices = {0, 1, 7};  // past the vertices
    empty.AddComponent<engine::MeshCollider>();
    c.p.Seconds(1);

    // The values above were there when the bodies were built; these reach a body that is already
    // being simulated.
    ballBody.mass = -1;
    ballBody.drag = nan;
    // Zero is included for divisions, and infinity because a check for NaN alone lets it through.
    const float values[] = {nan, -1, 0, 1e30f, INFINITY};
    for (float v : values) {
        c.SetSuspension(v);
        for (auto* w : c.wheels) {
            w->radius = v;
            w->suspensionSpring = v;
            w->suspensionDamper = v;
        }
        c.p.t.Frames(5);
    }
    c.SetSuspension(0.35f);
    for (auto* w : c.wheels) {
        w->radius = 0.33f;
        w->suspensionSpring = 35000;
        w->suspensionDamper = 4500;
    }
    // No frame has run since valid wheel values were put back, so these are the positions the bad
    // values left. "Empty" is not listed, having no Rigidbody to move it.
    for (engine::Object* o : {c.car, &ball, &box, &capsule}) {
        const engine::Vec3 at = o->transform().position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << o->name();
    }
    EXPECT_TRUE(std::isfinite(c.wheels[0]->GetWorldPosition().y));
}

// Install creates a physics world on the first call and returns the same one after that, while Of
// only looks it up and gives null where none was installed.
TEST(PhysicsTest, OneWorldPerWorldGoneWithIt) {
    auto world = std::make_unique<engine::World>();
    engine::PhysicsWorld& p = engine::PhysicsWorld::Install(*world);
    EXPECT_EQ(&engine::PhysicsWorld::Install(*world), &p);
    EXPECT_EQ(engine::PhysicsWorld::Of(*world), &p);
    EXPECT_EQ(p.gravity(), (engine::Vec3{0, -9.81f, 0}));
    engine::Object& o = world->CreateObject("Box");
    o.AddComponent<engine::BoxCollider>();
    o.AddComponent<engine::Rigidbody>();
    world->Frame(0.1f);
    world.reset();  // objects and the physics world torn down without a fault
    // A world made next (likely at the same address) starts with a physics world of its own.
    world = std::make_unique<engine::World>();
    // Has to be asked before Install: an entry left over from the destroyed world would show up
    // here as a non-null pointer.
    EXPECT_EQ(engine::PhysicsWorld::Of(*world), nullptr);
    EXPECT_EQ(engine::PhysicsWorld::Install(*world).bodyCount(), 0);
}

}  // namespace
