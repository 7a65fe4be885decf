// Trigger volumes: each body entering is reported once after the step, to both objects; static
// colliders, other triggers and the trigger's own body are never reported; a switched-off
// trigger is silent and reports what is inside anew when switched on; wheels roll through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "economy/CONTADOR.h"
#include "engine/core/FieldKind.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneFile.h"
#include "tests/support/TestWorld.h"

namespace {

using Strings = std::vector<std::string>;

// Records the names of what entered, in order.
struct Seen : engine::Component {
    Strings entered;
    void OnTriggerEnter(engine::Object& other) override { entered.push_back(other.name()); }
};

struct Triggers {
    test::TestWorld t;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Install(t.world());

    engine::Object& Volume(const char* name, engine::Vec3 at, engine::Vec3 size = {2, 2, 2}) {
        engine::Object& o = t.world().CreateObject(name);
        o.transform().setLocalPosition(at);
        auto& c = o.AddComponent<engine::BoxCollider>();
        c.size = size;
        c.isTrigger = true;
        o.AddComponent<Seen>();
        return o;
    }
    // A body that only moves where the test puts it.
    engine::Object& Kinematic(const char* name, engine::Vec3 at, engine::Object* parent = nullptr) {
        engine::Object& o = t.world().CreateObject(name, parent);
        o.transform().setLocalPosition(at);
        o.AddComponent<engine::Rigidbody>().isKinematic = true;
        o.AddComponent<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        o.AddComponent<Seen>();
        return o;
    }
    static Strings& Of(engine::Object& o) { return o.GetComponent<Seen>()->entered; }
};

TEST(TriggerTest, AFallingBodyIsReportedOnceToBothSides) {
    Triggers w;
    engine::Object& ground = w.t.world().CreateObject("Ground");
    ground.transform().setLocalPosition({0, -4, 0});
    ground.AddComponent<engine::BoxCollider>().size = {20, 1, 20};
    engine::Object& gate = w.Volume("Gate", {0, 0, 0});
    engine::Object& ball = w.t.world().CreateObject("Ball");
    ball.transform().setLocalPosition({0, 3, 0});
    ball.AddComponent<engine::Rigidbody>();
    ball.AddComponent<engine::SphereCollider>().radius = 0.25f;
    ball.AddComponent<Seen>();
    w.t.Frames(180);  // falls through the gate and rests on the ground below it
    EXPECT_EQ(Triggers::Of(gate), Strings{"Ball"});
    EXPECT_EQ(Triggers::Of(ball), Strings{"Gate"});
    EXPECT_LT(ball.transform().position().y, -3.0f) << "a trigger stops nothing";
    EXPECT_GT(ball.transform().position().y, -3.6f) << "but the ground does";
}

TEST(TriggerTest, StaticCollidersOtherTriggersAndItsOwnBodyAreNotReported) {
    Triggers w;
    engine::Object& gate = w.Volume("Gate", {0, 0, 0});
    engine::Object& wall = w.t.world().CreateObject("Wall");
    wall.AddComponent<engine::BoxCollider>();
    w.Volume("OtherGate", {0.5f, 0, 0});
    // A trigger under a body: the body is never its own visitor.
    engine::Object& cart = w.Kinematic("Cart", {10, 0, 0});
    engine::Object& sensor = w.Volume("Sensor", {0, 0, 0});
    sensor.SetParent(&cart, false);
    w.t.Frames(30);
    EXPECT_EQ(Triggers::Of(gate), Strings{});
    EXPECT_EQ(Triggers::Of(sensor), Strings{});
    EXPECT_EQ(Triggers::Of(cart), Strings{});
}

// A kinematic box on a turntable, carried by its parent's rotation through a gate on its
// circle: once per pass, again on the next turn.
TEST(TriggerTest, AKinematicBodyMovedByItsTransformEntersOncePerPass) {
    Triggers w;
    engine::Object& gate = w.Volume("Gate", {0, 0, -3});
    engine::Object& table = w.t.world().CreateObject("Turntable");
    engine::Object& box = w.Kinematic("Box", {0, 0, 3}, &table);
    float angle = 0;
    for (int frame = 0; frame < 240; ++frame) {  // two turns, 3 degrees a frame
        angle += 3;
        table.transform().setLocalRotation(engine::Quat::Euler(0, angle, 0));
        w.t.Frames(1);
        if (frame == 119) {
            EXPECT_EQ(Triggers::Of(gate), Strings{"Box"});
        }
    }
    EXPECT_EQ(Triggers::Of(gate), (Strings{"Box", "Box"}));
    EXPECT_EQ(Triggers::Of(box), (Strings{"Gate", "Gate"}));
}

TEST(TriggerTest, ASwitchedOffTriggerIsSilentAndReportsWhatIsInsideWhenSwitchedOn) {
    for (const bool wholeObject : {false, true}) {
        Triggers w;
        engine::Object& gate = w.Volume("Gate", {0, 0, 0});
        auto* collider = gate.GetComponent<engine::BoxCollider>();
        auto off = [&](bool on) {
            if (wholeObject)
                gate.SetActive(on);
            else
                collider->setEnabled(on);
        };
        off(false);
        EXPECT_FALSE(collider->inWorld());
        engine::Object& box = w.Kinematic("Box", {0, 0, 0});
        w.t.Frames(10);
        EXPECT_EQ(Triggers::Of(gate), Strings{}) << wholeObject;
        EXPECT_EQ(Triggers::Of(box), Strings{}) << wholeObject;
        off(true);
        w.t.Frames(10);
        EXPECT_EQ(Triggers::Of(gate), Strings{"Box"}) << wholeObject;
        // Off and on again while the box stays inside: a new entry.
        off(false);
        w.t.Frames(2);
        off(true);
        w.t.Frames(2);
        EXPECT_EQ(Triggers::Of(gate), (Strings{"Box", "Box"})) << wholeObject;
    }
}

TEST(TriggerTest, BodiesThatLeaveTheWorldAreForgottenAndGoneReceiversSkipped) {
    Triggers w;
    engine::Object& gate = w.Volume("Gate", {0, 0, 0});
    engine::Object& a = w.Kinematic("A", {0, 0, 0});
    w.t.Frames(3);
    ASSERT_EQ(Triggers::Of(gate), Strings{"A"});
    // A body switched off and on inside the gate enters anew; a destroyed one is forgotten.
    a.GetComponent<engine::Rigidbody>()->setEnabled(false);
    w.t.Frames(2);
    a.GetComponent<engine::Rigidbody>()->setEnabled(true);
    w.t.Frames(2);
    EXPECT_EQ(Triggers::Of(gate), (Strings{"A", "A"}));
    w.t.world().Destroy(a);
    w.t.Frames(2);
    w.Kinematic("B", {0, 0, 0});
    w.t.Frames(2);
    EXPECT_EQ(Triggers::Of(gate), (Strings{"A", "A", "B"}));

    // Two gates entered in one step: the first one's handler switches the second off before
    // its turn, so the second is not told.
    struct Closer : engine::Component {
        engine::Object* other = nullptr;
        void OnTriggerEnter(engine::Object&) override { other->SetActive(false); }
    };
    engine::Object& first = w.Volume("First", {10, 0, 0});
    engine::Object& second = w.Volume("Second", {10, 0, 0.5f});
    first.AddComponent<Closer>().other = &second;
    w.t.Frames(1);
    w.Kinematic("C", {10, 0, 0.2f});
    w.t.Frames(2);
    EXPECT_EQ(Triggers::Of(first), Strings{"C"});
    EXPECT_EQ(Triggers::Of(second), Strings{});
}

// A car standing in a trigger volume rests on its wheels as it does outside one.
TEST(TriggerTest, WheelsRollThroughTriggers) {
    float rest[2] = {};
    for (const bool inVolume : {false, true}) {
        Triggers w;
        w.t.Load("physics_car");
        if (inVolume) w.Volume("Zone", {0, 0.5f, 0}, {6, 3, 8});
        w.t.Frames(120);
        rest[inVolume] = w.t.Find("Car")->transform().position().y;
        if (inVolume) {
            EXPECT_EQ(Triggers::Of(*w.t.Find("Zone")), Strings{"Car"});
        }
    }
    EXPECT_NEAR(rest[1], rest[0], 1e-3f);
}

// A collider reference names a collider of any type by its type, or the object's first one;
// "@/Path" in a scene file is the same as "@Path".
TEST(TriggerTest, ColliderReferencesInSceneFiles) {
    test::TestWorld t;
    t.Load("trigger_refs");
    auto* marker = t.Get<slammed::CONTADOR>("M");
    ASSERT_EQ(marker->Colisores.size(), 4u);
    EXPECT_EQ(marker->Colisores[0].get(), t.Get<engine::SphereCollider>("M"));
    EXPECT_EQ(marker->Colisores[1].get(), t.Get<engine::BoxCollider>("M"));
    EXPECT_FALSE(marker->Colisores[2]);
    EXPECT_EQ(marker->Colisores[3].get(), t.Get<engine::WheelCollider>("W"));
    EXPECT_TRUE(t.Get<engine::BoxCollider>("M")->isTrigger);
    const engine::FieldInfo& f = *engine::Registry::instance().Find("CONTADOR")->field("Colisores");
    EXPECT_EQ(f.kind().print(&marker->Colisores[0], f), engine::PrintedJson("@M#SphereCollider"));
    t.Frames(1);  // the marker's start replaces them with its own
    ASSERT_EQ(marker->Colisores.size(), 3u);
    EXPECT_EQ(marker->Colisores[0].get(), t.Get<engine::BoxCollider>("M"));

    struct Case {
        const char* ref;
        const char* error;
    };
    const Case cases[] = {
        {"@L", "reference \"@L\" leads nowhere: \"L\" has no collider"},
        {"@M#CapsuleCollider",
         "reference \"@M#CapsuleCollider\" leads nowhere: \"M\" has no CapsuleCollider component"},
        {"@M#Text", "expects a collider, the reference names Text"},
        {"@Nowhere", "reference \"@Nowhere\" leads nowhere: no object \"Nowhere\" in this file"},
        {"@/Nowhere", "reference \"@/Nowhere\" leads nowhere: no object \"Nowhere\" in this file"},
        {"@/M//W", "reference \"@/M//W\" names no object"},
        {"@/Nowhere#Text", "expects a collider, the reference names Text"},
    };
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("slammed-trigger-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        std::ofstream(dir / "bad.json")
            << "{\"objects\": [{\"name\": \"L\", \"components\": [{\"type\": \"Text\"}]},\n"
               "{\"name\": \"M\", \"components\": [{\"type\": \"BoxCollider\"}, {\"type\": "
               "\"CONTADOR\", \"fields\": {\n\"Colisores\": [\""
            << c.ref << "\"]}}]}]}";
        engine::SceneLibrary lib({dir.string()}, {test::FixturesDir()});
        auto job = lib.Begin("bad");
        while (job->Step() < 1 && !job->failed()) {
        }
        ASSERT_TRUE(job->failed()) << c.ref;
        EXPECT_EQ(job->error(),
                  (dir / "bad.json").string() +
                      ":3: object \"M\", component CONTADOR, field \"Colisores\"[0]: " + c.error)
            << c.ref;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
