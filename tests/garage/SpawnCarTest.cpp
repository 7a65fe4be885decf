// The garage: the chosen car is made once at the marker with the given turn, and the
// turntables spin about their own axis at 10 x velocidade degrees a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "garage/Rotacao.h"
#include "garage/RotacaoCarro.h"
#include "garage/SpawnCar.h"
#include "state/DataGame.h"
#include "tests/support/TestWorld.h"

using engine::Object;
using engine::Quat;
using engine::Vec3;
using slammed::DataGame;
using slammed::SpawnCar;

namespace {

constexpr float kPi = 3.14159265358979f;

// Turns v by `deg` about the unit axis k (Rodrigues), independently of the engine's Quat.
Vec3 Turn(Vec3 k, float deg, Vec3 v) {
    // The axis must have length 1, or the result is scaled as well as turned. Turning kZ by 90
    // degrees about kY gives c = 0, s = 1, dot = 0 and cross = {1, 0, 0}, so the result is kX.
    const float a = deg * kPi / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    const Vec3 cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    const float dot = k.x * v.x + k.y * v.y + k.z * v.z;
    // The part of v along the axis is kept and the rest is turned. For v equal to k the cross
    // product is zero and dot is 1, so the sum is k * (c + 1 - c), which is k again.
    return v * c + cross * s + k * (dot * (1 - c));
}

constexpr Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

void ExpectNear(Vec3 got, Vec3 want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

std::vector<Object*> Alive(test::TestWorld& t, const std::string& name) {
    std::vector<Object*> out;
    for (const auto& o : t.world().objects())
        if (!o->destroyed() && o->name() == name) out.push_back(o.get());
    return out;
}

// Counts both kinds, so a second car of the other kind is noticed as well.
int Cars(test::TestWorld& t) {
    return static_cast<int>(Alive(t, "CarA").size() + Alive(t, "CarB").size());
}

const Vec3 kMarker{11, 2, 3};  // Base [10, 0, 0] + Marker [1, 2, 3]

TEST(SpawnCarTest, MakesTheSelectedCarAtTheMarker) {
    struct Case {
        const char* what;
        bool set;  // false: leave the index at its default
        int index;
        const char* car;  // nullptr: none is made
    };
    // The scene has two templates, so index 2 is the first one outside the list.
    const Case cases[] = {{"default", false, 0, "CarA"},
                          {"second", true, 1, "CarB"},
                          {"one past the end", true, 2, nullptr},
                          {"negative", true, -1, nullptr}};
    for (const Case& c : cases) {
        test::TestWorld t;
        t.Load("part_garage");
        // Start picks the template in the first frame, so the index has to be set before that.
        if (c.set) DataGame::SelectionIndexCar = c.index;  // the garage sets it before the level
        t.Frames(2);
        if (!c.car) {
            EXPECT_EQ(Cars(t), 0) << c.what;
            const auto log = t.Log();
            // Two frames have run but there is one entry, because a Start that failed is not run
            // again.
            ASSERT_EQ(log.size(), 1u) << c.what;
            EXPECT_NE(log[0].find("SpawnCar.Start"), std::string::npos) << log[0];
            EXPECT_NE(log[0].find("index"), std::string::npos) << log[0];
            continue;
        }
        EXPECT_EQ(Cars(t), 1) << c.what;
        const auto made = Alive(t, c.car);
        ASSERT_EQ(made.size(), 1u) << c.what;
        // The car is a root object and not a child of the marker, so later moves of the marker
        // would not carry it along.
        EXPECT_EQ(made[0]->parent(), nullptr) << c.what;
        ExpectNear(made[0]->transform().position(), kMarker, 1e-5f, c.what);
        EXPECT_EQ(t.Log(), std::vector<std::string>{}) << c.what;
    }
}

TEST(SpawnCarTest, GivenAnglesReplaceTheTemplateTurn) {
    struct Case {
        float x, y, z;
    };
    // Orders matter only with two or more angles; identity shows the template's own turn is gone.
    const Case cases[] = {{0, 0, 0}, {90, 90, 0}, {90, 0, 90}, {0, 90, 90}, {30, 45, 60}};
    // With {90, 90, 0}, the turn about X takes kZ to -kY, and the turn about Y leaves it there. In
    // the opposite order kZ would go to kX and stay, so the case tells the two orders apart.
    for (const Case& c : cases) {
        const std::string what =
            std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z);
        test::TestWorld t;
        t.Load("part_garage");
        auto* spawn = t.Get<SpawnCar>("Spawner");
        spawn->RotationX = c.x;
        spawn->RotationY = c.y;
        spawn->RotationZ = c.z;
        t.Frames(1);
        const auto made = Alive(t, "CarA");
        ASSERT_EQ(made.size(), 1u) << what;
        const Quat q = made[0]->transform().rotation();
        // About Z first, then X, then Y.
        auto expected = [&](Vec3 v) { return Turn(kY, c.y, Turn(kX, c.x, Turn(kZ, c.z, v))); };
        // The turned axes are compared and not the quaternion's components, since q and -q
        // describe the same turn. Three axes are enough to fix a rotation.
        for (Vec3 v : {kX, kY, kZ}) ExpectNear(q * v, expected(v), 1e-5f, what);
        const auto wheel = Alive(t, "WheelA");
        ASSERT_EQ(wheel.size(), 1u);
        // The wheel lies two units along the car's z axis. With all angles 0 it must be at {11, 2,
        // 5}.
        ExpectNear(wheel[0]->transform().position(), kMarker + expected({0, 0, 2}), 1e-4f,
                   what + ": the children turn with the car");
    }
}

TEST(SpawnCarTest, MissingPiecesMakeNoCar) {
    struct Case {
        const char* what;
        std::function<void(SpawnCar&)> breakIt;
    };
    // The index keeps its default of 0 here, so clearing Prefab[0] hits the very template that
    // would be used.
    const Case cases[] = {
        {"no marker", [](SpawnCar& s) { s.PositionPrefab = nullptr; }},
        {"no templates", [](SpawnCar& s) { s.Prefab = {}; }},
        {"unset template", [](SpawnCar& s) { s.Prefab[0] = engine::Template{}; }},
    };
    for (const Case& c : cases) {
        test::TestWorld t;
        t.Load("part_garage");
        c.breakIt(*t.Get<SpawnCar>("Spawner"));
        t.Frames(2);
        EXPECT_EQ(Cars(t), 0) << c.what;
        EXPECT_EQ(t.Log().size(), 1u) << c.what;
    }
}

TEST(SpawnCarTest, MakesOnlyOneCar) {
    test::TestWorld t;
    t.Load("part_garage");
    t.Frames(1);
    ASSERT_EQ(Cars(t), 1);
    // The choice changes after the car was made, so a second spawn would appear as CarB and could
    // not be mistaken for the first car.
    DataGame::SelectionIndexCar = 1;
    auto* spawn = t.Get<SpawnCar>("Spawner");
    spawn->setEnabled(false);
    t.Frames(1);
    spawn->setEnabled(true);
    t.Find("Rig")->SetActive(false);
    t.Frames(1);
    t.Find("Rig")->SetActive(true);
    t.Frames(5);
    EXPECT_EQ(Alive(t, "CarA").size(), 1u);
    EXPECT_EQ(Alive(t, "CarB").size(), 0u);
}

// A turntable type under test: how to add it, its axis, and its speed field.
struct Table {
    const char* name;
    Vec3 axis;
    // Returns a reference to the component's own field, so the tests can read and set the speed
    // without knowing the type. It is valid only while the component exists.
    std::function<float&(Object&)> add;
};

// The lambdas spell out float& because a deduced return type would drop the reference and return a
// copy, and setting the speed would then change nothing.
const Table kTables[] = {
    {"Rotacao", kZ,
     [](Object& o) -> float& { return o.AddComponent<slammed::Rotacao>().velocidade; }},
    {"RotacaoCarro", kY,
     [](Object& o) -> float& { return o.AddComponent<slammed::RotacaoCarro>().velocidade; }},
};

TEST(TurntableTest, TurnsAboutItsOwnAxisByTenTimesVelocidadeDegreesASecond) {
    struct Case {
        bool setSpeed;  // false: the default
        float velocidade;
        int fps;
    };
    // The default of 20 gives 10 * 20 = 200 degrees after one second, and 7.5 gives 75. The same
    // speed at 30 and 60 frames must end at the same angle, so the step has to scale with the
    // frame time.
    const Case cases[] = {{false, 20, 60}, {false, 20, 30}, {true, 0, 60},
                          {true, -20, 60}, {true, -20, 30}, {true, 7.5f, 60}};
    // Tilted, so a turn about a world axis would differ from one about the object's own.
    const Quat tilt = Quat::Euler(35, 20, 50);
    for (const Table& tt : kTables) {
        for (const Case& c : cases) {
            const std::string what = std::string(tt.name) + " at " + std::to_string(c.velocidade) +
                                     ", " + std::to_string(c.fps) + " fps";
            test::TestWorld t;
            Object& o = t.world().CreateObject("Table");
            o.transform().setLocalRotation(tilt);
            float& speed = tt.add(o);
            EXPECT_EQ(speed, 20.0f) << what << ": the default";
            if (c.setSpeed) speed = c.velocidade;
            // Runs fps frames of 1 / fps seconds each, which is one second in every case.
            t.Frames(c.fps, 1.0f / static_cast<float>(c.fps));
            const Quat now = o.transform().rotation();
            // A turn about the object's own axis gives now = tilt * own, so multiplying by the
            // inverse of tilt from the left leaves just that turn. With the factors swapped, the
            // result would be the turn as seen from the world.
            const Quat own = tilt.Inverse() * now;  // the turn in the object's own frame
            for (Vec3 v : {kX, kY, kZ})
                ExpectNear(own * v, Turn(tt.axis, 10 * c.velocidade, v), 1e-3f, what);
            ExpectNear(now * tt.axis, tilt * tt.axis, 1e-4f, what + ": its own axis stays put");
        }
    }
}

TEST(TurntableTest, StandsStillWhenTimeIsStopped) {
    for (const Table& tt : kTables) {
        test::TestWorld t;
        Object& o = t.world().CreateObject("Table");
        const Quat tilt = Quat::Euler(10, 0, 0);
        o.transform().setLocalRotation(tilt);
        tt.add(o);
        engine::Time::setTimeScale(0);
        t.Frames(60);
        // Compared without a tolerance: sixty steps of zero degrees must leave the rotation
        // exactly as it was, with no rounding building up.
        EXPECT_EQ(o.transform().localRotation(), tilt) << tt.name;
    }
}

}  // namespace
