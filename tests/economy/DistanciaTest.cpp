// The distance-gated button: shown while the object is within Distacia of the target (the
// bound included), the distance logged every frame.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "economy/Distancia.h"
#include "tests/support/TestWorld.h"

using engine::Vec3;

namespace {

TEST(DistanciaTest, ButtonFollowsTheDistance) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vec3 player;  // the target is at [10, 0, 0]
        float limit;
        bool shown;
        const char* logged;
    };
    // The target's distance is compared with the limit inclusively, so 3 against 3 shows the
    // button and 3.001 hides it. Every comparison with a NaN is false, so that case must end
    // hidden, not shown.
    const Case cases[] = {
        {"exactly at the limit", {10, 0, 3}, 3, true, "3"},
        {"just beyond", {10, 0, 3.001f}, 3, false, "3.001"},
        {"inside", {11, 0, 0}, 3, true, "1"},
        {"limit 0, same point", {10, 0, 0}, 0, true, "0"},
        {"limit 0, apart", {10, 0.01f, 0}, 0, false, "0.01"},
        {"not a number", {nan, 0, 0}, 3, false, "nan"},
    };
    for (const Case& c : cases) {
        test::TestWorld t;
        t.Load("part_distance");
        // Everything is set before the first frame, so the single update works on the case's
        // values and logs one line.
        t.Find("Player")->transform().setPosition(c.player);
        t.Get<slammed::Distancia>("Player")->Distacia = c.limit;
        t.Find("Near")->SetActive(!c.shown);  // starts the other way round
        t.Frames(1);
        EXPECT_EQ(t.Find("Near")->activeSelf(), c.shown) << c.what;
        const auto log = t.Log();
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0], c.logged) << c.what;
    }
}

TEST(DistanciaTest, ButtonAppearsAndDisappearsAsTheObjectMoves) {
    test::TestWorld t;
    t.Load("part_distance");
    // The values cross the limit of 3 in both directions within one world: shown at 3, hidden at
    // 5, shown at 2, hidden at 4.
    for (float z : {3.0f, 5.0f, 2.0f, 4.0f}) {
        t.Find("Player")->transform().setPosition({10, 0, z});
        t.Frames(1);
        EXPECT_EQ(t.Find("Near")->activeSelf(), z <= 3) << z;
    }
    EXPECT_EQ(t.Log().size(), 4u);  // one line a frame
}

TEST(DistanciaTest, MissingTargetStopsBeforeTheLogAndMissingButtonAfterIt) {
    for (const bool noTarget : {true, false}) {
        test::TestWorld t;
        t.Load("part_distance");
        auto* d = t.Get<slammed::Distancia>("Player");
        if (noTarget)
            d->PontoB = {};
        else
            d->Botao = {};
        t.Frames(1);
        const auto log = t.Log();
        // Without the target no distance can be worked out, so only the failure is logged. Without
        // the button the distance of 3 is logged first, then the failure.
        ASSERT_EQ(log.size(), noTarget ? 1u : 2u);
        if (!noTarget) {
            EXPECT_EQ(log[0], "3");
        }
        EXPECT_NE(log.back().find("Distancia.Update"), std::string::npos) << log.back();
    }
}

}  // namespace
