// The failure rule: a missing target or bad index stops that handler for that frame only.
#include <gtest/gtest.h>

#include "engine/core/Array.h"
#include "tests/support/TestWorld.h"

namespace {

class Faulty : public engine::Component {
public:
    engine::Array<int> items{1, 2, 3};
    engine::Ref<engine::Object> target;
    int index = 0;
    int before = 0, after = 0;
    // The two counters bracket both lines that may throw: before counts calls entered, after
    // counts calls completed. The index is checked first, so a bad index stops the handler before
    // target is touched.
    void Update() override {
        ++before;
        items[index];             // may throw
        target->SetActive(true);  // may throw
        ++after;
    }
};

class Counter : public engine::Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST(FailureTest, EffectsBeforeTheFailureStayAndTheNextHandlerRuns) {
    test::TestWorld t;
    auto& f = t.world().CreateObject("F").AddComponent<Faulty>();
    auto& c = t.world().CreateObject("C").AddComponent<Counter>();
    // Takes whatever was logged so far, so that the next take holds only this frame's lines.
    t.Log();
    t.Frames(1);
    EXPECT_EQ(f.before, 1);
    EXPECT_EQ(f.after, 0);
    EXPECT_EQ(c.updates, 1);
    auto log = t.Log();
    ASSERT_EQ(log.size(), 1u);
    // Index 0 is valid, so the empty target is what fails. The line names the class, the handler,
    // the object and the cause.
    EXPECT_EQ(log[0], "Faulty.Update on F: missing reference: object");

    engine::Object& target = t.world().CreateObject("T");
    f.target = target;
    t.Frames(1);
    EXPECT_EQ(f.after, 1) << "the next frame starts again";
    EXPECT_TRUE(t.Log().empty());
}

TEST(FailureTest, IndicesAreCheckedAsUnsigned) {
    struct Case {
        int index;
        bool fails;
    };
    // Read as 32-bit unsigned, -1 is 4294967295 and INT32_MIN is 2147483648, both far above 3, so
    // one upper bound covers negative indices too. Index 2 is the last valid one and 3 the first
    // outside.
    for (Case c :
         {Case{0, false}, Case{2, false}, Case{3, true}, Case{-1, true}, Case{INT32_MIN, true}}) {
        test::TestWorld t;
        auto& f = t.world().CreateObject("F").AddComponent<Faulty>();
        // With a live target, the index is the only thing left that can fail.
        f.target = t.world().CreateObject("T");
        f.index = c.index;
        t.Frames(1);
        EXPECT_EQ(f.after, c.fails ? 0 : 1) << "index " << c.index;
        const auto log = t.Log();
        EXPECT_EQ(log.size(), c.fails ? 1u : 0u) << "index " << c.index;
        if (c.fails) {
            EXPECT_NE(log[0].find("outside an array of 3"), std::string::npos) << log[0];
        }
    }
}

class Broken : public engine::Component {
public:
    void Update() override { throw std::logic_error("engine bug"); }
};

TEST(FailureTest, OtherExceptionsAreNotSwallowed) {
    test::TestWorld t;
    t.world().CreateObject("B").AddComponent<Broken>();
    // The frame absorbs missing references and bad indices, but a std::logic_error passes through
    // it to the caller.
    EXPECT_THROW(t.Frames(1), std::logic_error);
}

}  // namespace
