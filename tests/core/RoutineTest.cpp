// Routines: scaled waits, time scale 0, one-frame waits, operations, and stopping.
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

class Waiter : public engine::Component {
public:
    std::vector<std::string> marks;
    float seconds = 1.0f;
    void Start() override { StartCoroutine(Run()); }
    engine::Routine Run() {
        marks.push_back("begin");
        // The wait runs on the scaled clock and reads seconds when it is reached, so a test can
        // set the field any time before Start.
        co_await engine::WaitForSeconds{seconds};
        marks.push_back("waited");
        co_await engine::NextFrame{};
        marks.push_back("frame");
    }
};

using Strings = std::vector<std::string>;

TEST(RoutineTest, ScaledWaitThenOneFrame) {
    test::TestWorld t;
    auto& w = t.world().CreateObject("W").AddComponent<Waiter>();
    t.Frames(1);
    EXPECT_EQ(w.marks, Strings{"begin"}) << "runs to its first wait at once";
    t.Frames(58);  // clock 59/60 s
    EXPECT_EQ(w.marks, Strings{"begin"});
    t.Frames(1);  // the wait began at 1/60, so it ends at 61/60
    EXPECT_EQ(w.marks, Strings{"begin"});
    t.Frames(1);
    EXPECT_EQ(w.marks, (Strings{"begin", "waited"}));
    t.Frames(1);
    EXPECT_EQ(w.marks, (Strings{"begin", "waited", "frame"}));
    EXPECT_EQ(t.world().routineCount(), 0u) << "a finished routine is gone";
}

TEST(RoutineTest, TimeScaleStretchesAndZeroFreezesWaits) {
    test::TestWorld t;
    auto& w = t.world().CreateObject("W").AddComponent<Waiter>();
    engine::Time::setTimeScale(0.5f);
    // At half scale a frame adds 1/120 s. The wait begins at 1/120 and ends at 121/120, so 120
    // frames in all fall one short and the 121st resumes it.
    t.Frames(1);
    t.Frames(119);  // 2 s of frames is 1 s scaled; the wait began half a frame in
    EXPECT_EQ(w.marks.size(), 1u);
    t.Frames(1);
    EXPECT_EQ(w.marks.size(), 2u);

    auto& frozen = t.world().CreateObject("F").AddComponent<Waiter>();
    t.Frames(1);
    engine::Time::setTimeScale(0);
    t.Frames(600);
    // No scaled time passes in these 600 frames, so the one-second wait gets no nearer to its end.
    EXPECT_EQ(frozen.marks, Strings{"begin"});
    engine::Time::setTimeScale(1);
    // The wait needs about 60 full-speed frames and NextFrame one more; the 62nd leaves room for
    // rounding.
    t.Frames(62);
    EXPECT_EQ(frozen.marks.size(), 3u);
}

TEST(RoutineTest, DeactivationAndDestroyStopRoutinesForGood) {
    test::TestWorld t;
    engine::Object& o = t.world().CreateObject("W");
    auto& w = o.AddComponent<Waiter>();
    t.Frames(1);
    o.SetActive(false);
    // The stopped routine is still counted here; the next frame removes it.
    EXPECT_EQ(t.world().routineCount(), 1u);
    t.Frames(1);
    EXPECT_EQ(t.world().routineCount(), 0u);
    o.SetActive(true);
    // Two seconds is twice the wait, so a routine that was merely paused would have added its
    // marks by now. A single "begin" also shows that Start did not run again.
    t.Frames(120);
    EXPECT_EQ(w.marks, Strings{"begin"}) << "a stopped routine never resumes";

    engine::Object& d = t.world().CreateObject("D");
    d.AddComponent<Waiter>();
    t.Frames(1);
    engine::Destroy(d);
    t.Frames(1);
    EXPECT_EQ(t.world().routineCount(), 0u);
}

// Stops its first routine and starts another in the same handler.
class Restarter : public engine::Component {
public:
    std::vector<std::string> marks;
    // StartCoroutine runs "old" to its first wait at once, so it is already suspended when
    // StopAllCoroutines ends it. The stop covers only routines that exist at that moment, which
    // lets "new" go on.
    void Start() override {
        StartCoroutine(Tick("old"));
        StopAllCoroutines();
        StartCoroutine(Tick("new"));
    }
    // The name is taken by value so that the coroutine keeps its own copy. A reference would
    // dangle after the first wait, because the caller's temporary string is gone by then.
    engine::Routine Tick(std::string name) {
        for (;;) {
            co_await engine::NextFrame{};
            marks.push_back(name);
        }
    }
};

TEST(RoutineTest, StoppingLeavesRoutinesStartedAfterwardsRunning) {
    test::TestWorld t;
    auto& r = t.world().CreateObject("R").AddComponent<Restarter>();
    t.Frames(3);
    // The first frame runs Start up to the wait, and the next two each resume it once.
    EXPECT_EQ(r.marks, (Strings{"new", "new"}));
    EXPECT_EQ(t.world().routineCount(), 1u);
}

// A routine that waits on an operation, and one whose operation is missing.
class OpWaiter : public engine::Component {
public:
    std::string scene;
    bool done = false;
    void Start() override { StartCoroutine(Run()); }
    engine::Routine Run() {
        engine::AsyncOp op = engine::SceneManager::LoadSceneAsync(scene);
        // When the scene is unknown this wait fails as a missing reference, which ends the routine
        // before done is set.
        co_await op;
        done = true;
    }
};

TEST(RoutineTest, MissingOperationStopsTheRoutineWithOneLogLine) {
    test::TestWorld t;
    auto& w = t.world().CreateObject("W").AddComponent<OpWaiter>();
    // Set before the first frame, because Start runs there and the routine reads the name at once.
    w.scene = "no_such_scene";
    t.Log();
    t.Frames(3);
    EXPECT_FALSE(w.done);
    const auto log = t.Log();
    // The failed load logs the first line and the wait on its missing operation the second.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("no_such_scene"), std::string::npos);
    EXPECT_NE(log[1].find("OpWaiter.routine on W: missing reference"), std::string::npos) << log[1];
}

}  // namespace
