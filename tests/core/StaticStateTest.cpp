// Static state goes back to each field's declared starting value, not to zero.
#include <gtest/gtest.h>

#include "engine/core/StaticState.h"

namespace {

struct Declared {
    static inline std::int32_t Count = 7;
    static inline float Speed = 2.5f;
    static inline bool On = true;
    static inline std::string Name = "start";
    static inline std::int32_t Zero = 0;
    // Left out of the registered fields, so ResetAll does not restore it and it can count how
    // often the class's callback runs.
    static inline int resets = 0;
    static void Register() {
        engine::StaticState::Register(
            "StaticStateTestDeclared",
            {{"Count", &Count}, {"Speed", &Speed}, {"On", &On}, {"Name", &Name}, {"Zero", &Zero}},
            [] { ++resets; });
    }
    // Every field moves off its start. Speed and On go to zero values, so a reset that only zeroed
    // memory would fail, and Zero leaves 0 so that its return can be seen.
    static void Change() {
        Count = -3;
        Speed = 0;
        On = false;
        Name = "changed";
        Zero = 9;
    }
    static void ExpectStart(const char* when) {
        EXPECT_EQ(Count, 7) << when;
        EXPECT_EQ(Speed, 2.5f) << when;
        EXPECT_TRUE(On) << when;
        EXPECT_EQ(Name, "start") << when;
        EXPECT_EQ(Zero, 0) << when;
    }
};

TEST(StaticStateTest, ResetRestoresDeclaredValuesEvenAfterRegisteringAgain) {
    Declared::Register();
    Declared::Change();
    // The count is static and outlives a test run, so only the increase is checked.
    const int before = Declared::resets;
    engine::StaticState::ResetAll();
    Declared::ExpectStart("after a reset");
    EXPECT_EQ(Declared::resets, before + 1) << "the class's own reset runs too";

    // Registering again (every start-up does) must not take the changed values as the start.
    Declared::Change();
    Declared::Register();
    engine::StaticState::ResetAll();
    Declared::ExpectStart("after registering again");
    ASSERT_NE(engine::StaticState::Find("StaticStateTestDeclared"), nullptr);
    // Five fields after two registrations: the same name does not add its fields a second time.
    EXPECT_EQ(engine::StaticState::Find("StaticStateTestDeclared")->fields.size(), 5u);
}

}  // namespace
