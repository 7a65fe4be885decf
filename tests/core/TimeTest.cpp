// The clock's bounds: time scale, fixed step, fixed steps per frame, and bad frame times.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/TestWorld.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(TimeTest, ScaleAndStepAreHeldToTheirBounds) {
    test::TestWorld t;
    struct Case {
        float set, expected;  // from a previous value of 0.5 (scale) or 0.01 (step)
    };
    for (Case c : {Case{2.5f, 2.5f}, Case{0, 0}, Case{-1, 0}, Case{1000, engine::kMaxTimeScale},
                   Case{kInf, engine::kMaxTimeScale}, Case{-kInf, 0}, Case{kNaN, 0.5f}}) {
        engine::Time::setTimeScale(0.5f);
        engine::Time::setTimeScale(c.set);
        EXPECT_EQ(engine::Time::timeScale(), c.expected) << "scale " << c.set;
    }
    for (Case c :
         {Case{0.005f, 0.005f}, Case{0, engine::kMinFixedDeltaTime},
          Case{-0.02f, engine::kMinFixedDeltaTime}, Case{1e-9f, engine::kMinFixedDeltaTime},
          Case{kNaN, 0.01f}, Case{kInf, 0.01f}, Case{-kInf, 0.01f}}) {
        engine::Time::setFixedDeltaTime(0.01f);
        engine::Time::setFixedDeltaTime(c.set);
        EXPECT_EQ(engine::Time::fixedDeltaTime(), c.expected) << "step " << c.set;
    }
}

TEST(TimeTest, FixedStepsPerFrameAreBoundedAndTheDebtIsDropped) {
    test::TestWorld t;
    int steps = 0;
    t.world().SetPhysicsStep([&](float) { ++steps; });
    t.world().Frame(0);

    // The longest frame at the largest scale and the default step: not capped.
    engine::Time::setTimeScale(engine::kMaxTimeScale);
    t.world().Frame(1.0f);  // held to maximumDeltaTime, 1/3 s
    EXPECT_EQ(steps, 1666);

    // The shortest step would owe 333,333 steps: the frame runs the cap and owes nothing after.
    engine::Time::setFixedDeltaTime(0);
    steps = 0;
    t.world().Frame(1.0f);
    EXPECT_EQ(steps, engine::kMaxFixedStepsPerFrame);
    steps = 0;
    t.world().Frame(0);
    EXPECT_EQ(steps, 0);

    // Values written straight into the world's clock are held too.
    t.world().time().timeScale = kNaN;
    t.world().time().fixedDeltaTime = 1e-30f;
    steps = 0;
    t.world().Frame(0.1f);
    EXPECT_EQ(steps, 0) << "a NaN scale runs as 0";
    t.world().time().timeScale = 1e9f;
    t.world().Frame(0.1f);
    EXPECT_EQ(t.world().time().timeScale, engine::kMaxTimeScale);
    EXPECT_EQ(steps, engine::kMaxFixedStepsPerFrame);
}

TEST(TimeTest, ABadFrameTimeCountsAsNone) {
    test::TestWorld t;
    t.Frames(6);
    const double clock = t.world().time().time;
    for (float dt : {kNaN, -1.0f, -kInf}) {
        t.world().Frame(dt);
        EXPECT_EQ(t.world().time().time, clock) << dt;
        EXPECT_EQ(engine::Time::deltaTime(), 0) << dt;
    }
    t.world().Frame(kInf);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), t.world().time().maximumDeltaTime);
    EXPECT_TRUE(std::isfinite(t.world().time().time));
}

}  // namespace
