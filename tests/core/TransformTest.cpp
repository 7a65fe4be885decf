// Euler rotations (about Z, then X, then Y), local rotation, and parent spaces.
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

using engine::Quat;
using engine::Vec3;

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(TransformTest, EulerAppliesZThenXThenY) {
    // (1,0,0) about Z by 90 -> (0,1,0); about X by 90 -> (0,0,1); about Y by 90 -> (1,0,0).
    ExpectNear(Quat::Euler(90, 90, 90) * Vec3{1, 0, 0}, {1, 0, 0}, "ZXY");
    // The other order would give a different vector.
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3{0, 0, 1}, {1, 0, 0}, "Y turns +Z to +X");
    ExpectNear(Quat::Euler(30, 40, 50).EulerAngles(), {30, 40, 50}, "round trip");
    ExpectNear(Quat::Euler(-10, 0, 0).EulerAngles(), {350, 0, 0}, "angles wrap into [0, 360)");
}

TEST(TransformTest, RotateIsAboutTheObjectsOwnAxes) {
    test::TestWorld t;
    engine::Transform& tr = t.world().CreateObject("O").transform();
    tr.setLocalRotation(Quat::Euler(90, 0, 0));  // tilted: its own Y is no longer world Y
    tr.Rotate({0, 90, 0});
    // About its own Y: the object's forward (+Z) turns to its own +X, which is world +X.
    ExpectNear(tr.rotation() * Vec3{0, 0, 1}, {1, 0, 0}, "local Y");
}

TEST(TransformTest, ChildrenFollowTheirParent) {
    test::TestWorld t;
    engine::Object& parent = t.world().CreateObject("P");
    engine::Object& child = t.world().CreateObject("C", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(Quat::Euler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    ExpectNear(child.transform().position(), {12, 0, 0}, "world position");
    child.transform().setPosition({10, 5, 0});
    ExpectNear(child.transform().localPosition(), {0, 2.5f, 0}, "back to local");
    EXPECT_EQ(parent.transform().Find("C"), &child.transform());
}

}  // namespace

namespace {
TEST(TransformTest, AnObjectCannotGoUnderItsOwnDescendant) {
    test::TestWorld t;
    engine::Object& a = t.world().CreateObject("A");
    engine::Object& b = t.world().CreateObject("B", &a);
    engine::Object& c = t.world().CreateObject("C", &b);
    a.SetParent(&c);  // would make a loop A -> B -> C -> A
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(c.path(), "A/B/C");
    b.SetParent(nullptr);  // still free to move elsewhere
    EXPECT_EQ(c.path(), "B/C");
}
}  // namespace
