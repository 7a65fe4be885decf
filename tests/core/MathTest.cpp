// Rotation interpolation: the panels ease with it, one frame's time as the fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Math.h"

namespace {
using engine::Quat;

float Norm(const Quat& q) {
    return std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
}

TEST(MathTest, NlerpEndsAndClampsTheFraction) {
    const Quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 70, 0);
    struct Case {
        float t;
        float degreesFromA;
    } cases[] = {{0, 0},    {-1, 0},    {std::numeric_limits<float>::quiet_NaN(), 0},
                 {1, 70},   {1.5f, 70}, {std::numeric_limits<float>::infinity(), 70},
                 {0.5f, 35}};
    for (const Case& c : cases) {
        const Quat q = Quat::Nlerp(a, b, c.t);
        EXPECT_NEAR(Quat::Angle(a, q), c.degreesFromA, 0.05f) << "t " << c.t;
        EXPECT_NEAR(Norm(q), 1, 1e-6f) << "t " << c.t;
    }
    // At t = 1 the target itself, not a near miss that would creep forever.
    EXPECT_EQ(Quat::Nlerp(a, b, 1), b);
}

TEST(MathTest, NlerpTakesTheShorterArc) {
    // 10 and 350 degrees are 20 apart: halfway is 0, not 180.
    const Quat a = Quat::Euler(0, 10, 0), b = Quat::Euler(0, 350, 0);
    EXPECT_NEAR(Quat::Angle(Quat::Nlerp(a, b, 0.5f), Quat::Identity()), 0, 0.05f);
    // The same rotation given as -q: nothing to turn.
    const Quat neg{-b.w, -b.x, -b.y, -b.z};
    EXPECT_NEAR(Quat::Angle(Quat::Nlerp(b, neg, 0.5f), b), 0, 0.05f);
}

TEST(MathTest, NlerpNormalisesUnnormalisedInput) {
    const Quat big{2, 0, 0, 0};
    const Quat q = Quat::Nlerp(big, Quat::Euler(90, 0, 0), 0.25f);
    EXPECT_NEAR(Norm(q), 1, 1e-6f);
    EXPECT_EQ(Quat::Nlerp(big, big, 0), (Quat{1, 0, 0, 0}));
}

}  // namespace
