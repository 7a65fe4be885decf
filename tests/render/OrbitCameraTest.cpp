// The show camera circles the car while an arrow (or its on-screen button) is held.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/OrbitCamera.h"
#include "tests/support/TestWorld.h"

namespace {

void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(OrbitCameraTest, CirclesTheTargetWhileAKeyIsHeld) {
    test::TestWorld t;
    t.Load("orbit");
    t.Frames(1);
    engine::Object& eye = *t.Find("Eye");
    ExpectNear(eye.transform().position(), {1, 1, -3});  // behind the target, looking along +Z

    t.world().input().HoldFor("right", 90);  // 1.5 s at 60 degrees a second
    t.Frames(90);
    EXPECT_NEAR(t.Get<engine::OrbitCamera>("Eye")->yaw, 90, 0.01f);
    ExpectNear(eye.transform().position(), {-4, 1, 2});
    const engine::Vec3 ahead = eye.transform().rotation() * engine::Vec3{0, 0, 1};
    ExpectNear(ahead, {1, 0, 0});  // still looking at the target

    t.world().input().HoldFor("left", 30);
    t.Frames(31);
    EXPECT_NEAR(t.Get<engine::OrbitCamera>("Eye")->yaw, 60, 0.01f);

    ExpectNear(t.Find("Blind")->transform().position(), {3, 3, 3});  // no target: it stays
    EXPECT_TRUE(t.Log().empty());
}

}  // namespace
