// The ride height: the stored heights reach the car's wheels and lower its body, the game
// state follows the wheels every frame and reaches the store only on the save button, the
// air-suspension slider moves every wheel around its starting height, and the test control
// moves the front wheels only.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "garage/SaveSuspension.h"
#include "garage/SuspAr.h"
#include "garage/TesteSuspUI.h"
#include "state/DataGame.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using slammed::DataGame;

namespace {

// Rig::wheels and Heights() use this order, so indices 0 and 1 are the front axle and 2 and 3 the
// rear.
const char* const kWheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

// The suspension fixture on the physics world, with `active` switched on.
struct Rig {
    test::TestWorld t;
    std::vector<engine::WheelCollider*> wheels;

    // Objects are switched on only after the scene is loaded. An empty `active` therefore lets a
    // test alter a component first and activate it itself, so its start handler already sees the
    // change.
    Rig(std::vector<const char*> active, std::unique_ptr<engine::PreferenceStore> store = nullptr)
        : t(std::move(store)) {
        engine::PhysicsWorld::Install(t.world());
        t.Load("susp_car");
        for (const char* w : kWheels) wheels.push_back(t.Get<engine::WheelCollider>(w));
        for (const char* name : active) t.Find(name)->SetActive(true);
    }
    // A snapshot in the order of kWheels. The tests compare it with exact float equality, so
    // expected values must be built by the same float arithmetic as the code under test.
    std::vector<float> Heights() const {
        std::vector<float> out;
        for (auto* w : wheels) out.push_back(w->suspensionDistance);
        return out;
    }
    // Runs until the body stops moving (at most 8 s); its height then.
    float Settle() {
        // Samples the height every 30 frames and stops once two samples differ by less than 0.001.
        // Sixteen rounds make 480 frames, the 8 s limit at 60 frames a second.
        engine::Object* car = t.Find("Car");
        float before = car->transform().position().y;
        for (int i = 0; i < 16; ++i) {
            t.Frames(30);
            const float now = car->transform().position().y;
            if (std::fabs(now - before) < 0.001f) return now;
            before = now;
        }
        // ADD_FAILURE marks the test failed without leaving the function, so the caller still gets
        // a height to go on with.
        ADD_FAILURE() << "the car did not settle";
        return before;
    }
};

// Gives a store that already holds a height, as if an earlier session had saved it. The Rig takes
// ownership, so each Rig needs its own.
std::unique_ptr<engine::PreferenceStore> Stored(float height) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetFloat("SuspensionCar", height);
    store->Commit();
    return store;
}

using Heights = std::vector<float>;

TEST(SaveSuspensionTest, TheStoredHeightsReachTheWheelsAndLowerTheCar) {
    {
        // The inner block ends this rig before the loop below builds the next one, so no two of
        // them exist at once.
        Rig first({"Save"});  // a first start: both heights 0
        first.t.Frames(1);
        EXPECT_EQ(first.Heights(), (Heights{0, 0, 0, 0}));
    }
    // Starts far above any real height so that the first round passes. The stored heights must
    // stay in falling order, because each settled body is compared with the one before it: 0.4 to
    // 0.25 to 0.15 has to drop it by more than 0.05 each time.
    float previous = 1e9f;
    // Under 0.105 (a quarter of the weight on one spring) the body would sit on the ground.
    for (float stored : {0.4f, 0.25f, 0.15f}) {
        SCOPED_TRACE(stored);
        Rig r({"Save"}, Stored(stored));
        // One frame is enough for the start handler to run, and the wheels are read before the
        // body has had time to settle.
        r.t.Frames(1);
        EXPECT_EQ(r.Heights(), (Heights{stored, stored, stored, stored}));
        EXPECT_EQ(DataGame::SuspensionFront, stored);
        const float y = r.Settle();
        EXPECT_LT(y, previous - 0.05f) << "a lower height sets the body visibly lower";
        previous = y;
        EXPECT_EQ(r.t.Log(), std::vector<std::string>{});
    }
}

TEST(SaveSuspensionTest, TheStateFollowsTheWheelsAndIsStoredOnlyOnThePress) {
    // The process id keeps test processes that run side by side out of each other's store, and the
    // removal below clears what an aborted run may have left under the same id.
    const fs::path dir = fs::temp_directory_path() / ("susp_save_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string file = (dir / "prefs.db").string();
    {
        // A store on disk, unlike the in-memory one of the other tests, because the second block
        // has to read the value back. The block's end destroys this rig and its store before the
        // file is opened again.
        Rig r({"Save"}, engine::PreferenceStore::Open(file));
        r.t.Frames(1);
        EXPECT_EQ(r.t.prefs().GetFloat("SuspensionCar"), 0.0f) << "the start-up load's write";
        // Entries 0 and 2 are read last, so they win over 1 and 3.
        r.wheels[0]->suspensionDistance = 0.2f;
        r.wheels[1]->suspensionDistance = 0.21f;
        r.wheels[2]->suspensionDistance = 0.15f;
        r.wheels[3]->suspensionDistance = 0.16f;
        // Four different heights went in, so the values below show which wheel each axle was read
        // from: 0.2 comes from entry 0 and 0.15 from entry 2.
        r.t.Frames(5);
        EXPECT_EQ(DataGame::SuspensionFront, 0.2f);
        EXPECT_EQ(DataGame::SuspensionRear, 0.15f);
        EXPECT_EQ(r.t.prefs().GetFloat("SuspensionCar"), 0.0f) << "not without the press";
        ASSERT_TRUE(r.t.Get<engine::Button>("SaveButton")->Click());
        EXPECT_EQ(r.t.prefs().GetFloat("SuspensionCar"), 0.15f) << "the rear height";
        // Moving a rear wheel after the press must leave the stored 0.15 alone, which shows that
        // one press saves once and does not start a continuous save.
        r.wheels[2]->suspensionDistance = 0.3f;
        r.t.Frames(2);
        EXPECT_EQ(r.t.prefs().GetFloat("SuspensionCar"), 0.15f);
    }
    {
        Rig again({"Save"}, engine::PreferenceStore::Open(file));
        again.t.Frames(1);
        EXPECT_EQ(again.Heights(), (Heights{0.15f, 0.15f, 0.15f, 0.15f}))
            << "both axles get the saved rear height";
    }
    fs::remove_all(dir);
}

TEST(SaveSuspensionTest, ACarShortOfFourWheelsStopsTheHandlers) {
    // Nothing is active yet, so the wheel list can be cut to three entries before the start
    // handler reads it.
    Rig r({}, Stored(0.2f));
    auto* save = r.t.Get<slammed::SaveSuspension>("Save");
    ASSERT_NE(save, nullptr);
    save->Cools.resize(3);
    r.t.Find("Save")->SetActive(true);
    r.t.Frames(1);
    // The start handler writes entries 0 to 2 and fails on the fourth, which keeps the fixture's
    // own 0.35.
    EXPECT_EQ(r.Heights(), (Heights{0.2f, 0.2f, 0.2f, 0.35f}))
        << "the entries before the missing one";
    // A value that no wheel has. Had the per-frame copy run to its end, a wheel height would have
    // replaced it.
    DataGame::SuspensionRear = 0.7f;
    r.t.Frames(1);
    EXPECT_EQ(DataGame::SuspensionRear, 0.7f) << "the per-frame copy writes nothing";
    // The state now holds 0.7 and the store 0.2, so a save would show. The click's result is
    // ignored here, since the start handler failed and only the store matters.
    r.t.Get<engine::Button>("SaveButton")->Click();
    EXPECT_EQ(r.t.prefs().GetFloat("SuspensionCar"), 0.2f) << "no save handler";
    const auto log = r.t.Log();
    // One entry from the start and one from the update of each of the two frames. The assertion is
    // fatal because the entries are indexed below.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("SaveSuspension.Start"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("SaveSuspension.Update"), std::string::npos) << log[1];
}

TEST(SuspArTest, TheSliderMovesEveryWheelAroundItsStartingHeightWithinZeroToTen) {
    struct Case {
        float base, slider, min, max, want;
    };
    // The wanted height is base plus slider, held within 0 to 10: 0.3 - 0.5 = -0.2 becomes 0, 0.3
    // + 0.2 gives 0.5, and 9 + 2 = 11 becomes 10. The first three slider values lie within their
    // range, so in those cases it is the height that gets limited, not the slider.
    const Case cases[] = {
        {0.3f, -0.5f, -1, 3, 0.0f},
        {0.3f, 0.2f, -1, 3, 0.5f},
        {9.0f, 2.0f, -1, 3, 10.0f},
        {0.3f, 0.5f, 0, 0, 0.3f},  // no range: the slider stays at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " + " << c.slider);
        Rig r({});
        // The heights and the range must be in place before the object is activated, because the
        // start handler takes the wheels' height as its base.
        for (auto* w : r.wheels) w->suspensionDistance = c.base;
        auto* air = r.t.Get<slammed::SuspAr>("Air");
        air->min = c.min;
        air->max = c.max;
        auto* slider = r.t.Get<engine::Slider>("Height");
        // A value other than 0, so that the reset at the start can be seen.
        slider->SetValue(0.8f);
        r.t.Find("Air")->SetActive(true);
        r.t.Frames(1);
        EXPECT_EQ(air->alturaInicial, c.base);
        EXPECT_EQ(slider->Value(), 0.0f) << "set to 0 at the start";
        EXPECT_EQ(r.Heights(), (Heights{c.base, c.base, c.base, c.base}));
        // In the last case the range 0 to 0 turns 0.5 back into 0, so the wheels stay at their
        // base of 0.3.
        slider->SetValue(c.slider);
        r.t.Frames(1);
        EXPECT_EQ(r.Heights(), (Heights{c.want, c.want, c.want, c.want}));
        // Compared with the slider's own value, not c.slider, because the slider may have limited
        // it. In the first case this is -0.5 although the wheels stop at 0: the field keeps the
        // raw offset.
        EXPECT_EQ(air->ALTURA, slider->Value());
    }
}

TEST(SuspArTest, TheSliderEndsSetTheCarVisiblyLowerAndHigher) {
    float y[2];
    for (int end = 0; end < 2; ++end) {
        // A new rig for each end, so that both offsets are taken from the same starting height and
        // both bodies settle from the same place.
        Rig r({"Air"});  // the fixture's range is -0.15 to 0.3 about 0.35
        r.t.Frames(1);
        // Both values lie outside the range, so the slider stops at its ends, -0.15 and 0.3. That
        // gives heights of 0.2 and 0.65, 0.45 apart, and the body must follow by more than 0.4 of
        // it.
        r.t.Get<engine::Slider>("Height")->SetValue(end ? 1.0f : -1.0f);
        y[end] = r.Settle();
        const float want = 0.35f + (end ? 0.3f : -0.15f);
        EXPECT_EQ(r.Heights(), (Heights{want, want, want, want}));
    }
    EXPECT_GT(y[1] - y[0], 0.4f) << y[0] << " to " << y[1];
}

TEST(TesteSuspUITest, ItsSliderStartsAtPointThreeAndMovesTheFrontWheelsOnly) {
    Rig r({"Test"});
    r.t.Frames(1);
    auto* slider = r.t.Get<engine::Slider>("Front");
    EXPECT_EQ(slider->Value(), 0.3f);
    // The fixture's wheels start at 0.35, so the front pair has already been moved by the slider's
    // starting value while the rear pair is untouched.
    EXPECT_EQ(r.Heights(), (Heights{0.3f, 0.3f, 0.35f, 0.35f}));
    slider->SetValue(0.1f);
    r.t.Frames(1);
    EXPECT_EQ(r.Heights(), (Heights{0.1f, 0.1f, 0.35f, 0.35f}));
    EXPECT_EQ(r.t.Log(), std::vector<std::string>{});
}

}  // namespace

namespace {

TEST(SuspensionControlsTest, AMissingPieceStopsTheHandlerWhereItIsNeeded) {
    struct Case {
        const char* what;
        const char* object;
        // A plain function pointer, so the lambdas in the table cannot capture anything. It runs
        // before the object is activated and breaks the component ahead of its start handler.
        void (*breakIt)(test::TestWorld&);
        Heights heights;       // after two frames, the wheels starting at 0.35
        std::size_t failures;  // of the start and two frames
    };
    // The counts tell where a handler stops: 3 is the start and both updates, 1 is a single
    // failure with quiet frames around it. Without the right wheel the left one is still written
    // first, hence 0.3 beside 0.35.
    const Case cases[] = {
        {"air without its slider", "Air",
         [](test::TestWorld& t) { t.Get<slammed::SuspAr>("Air")->Alltura = nullptr; },
         Heights(4, 0.35f), 3},
        {"air without wheels", "Air",
         [](test::TestWorld& t) { t.Get<slammed::SuspAr>("Air")->rodas = {}; }, Heights(4, 0.35f),
         1},
        {"test control without its right wheel",
         "Test",
         [](test::TestWorld& t) { t.Get<slammed::TesteSuspUI>("Test")->colliders.FR = nullptr; },
         {0.3f, 0.35f, 0.35f, 0.35f},
         2},
        {"test control without its slider", "Test",
         [](test::TestWorld& t) { t.Get<slammed::TesteSuspUI>("Test")->sliderSusp = nullptr; },
         Heights(4, 0.35f), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r({});
        c.breakIt(r.t);
        r.t.Find(c.object)->SetActive(true);
        r.t.Frames(2);
        EXPECT_EQ(r.Heights(), c.heights);
        EXPECT_EQ(r.t.Log().size(), c.failures);
    }
}

TEST(SuspensionControlsTest, ASaveAfterTheControlIsGoneStopsOnlyThatListener) {
    Rig r({"Save"}, Stored(0.2f));
    r.t.Frames(1);
    // The button outlives the object whose listener it holds. The frame after this lets the
    // removal finish before the press.
    engine::Destroy(*r.t.Find("Save"));
    r.t.Frames(1);
    // With the object gone nothing copies wheels to state, so both are set by hand. Either way a
    // save would write 0.3 over the stored 0.2.
    r.wheels[2]->suspensionDistance = 0.3f;
    DataGame::SuspensionRear = 0.3f;
    // The click itself still succeeds. The dead listener reports one missing reference and writes
    // nothing.
    ASSERT_TRUE(r.t.Get<engine::Button>("SaveButton")->Click());
    EXPECT_EQ(r.t.prefs().GetFloat("SuspensionCar"), 0.2f);
    const auto log = r.t.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("missing reference"), std::string::npos) << log[0];
}

}  // namespace

namespace {

// A NaN height (a damaged store reaches the wheels through SaveSuspension) goes to the lowest
// height rather than on to every wheel.
TEST(SuspArTest, ANaNStartingHeightGivesTheLowestHeight) {
    // Every comparison with NaN is false, so a limit made of plain comparisons can let it through.
    // The check below would catch that too, as NaN never equals 0.
    Rig r({});
    for (auto* w : r.wheels) w->suspensionDistance = std::nanf("");
    r.t.Find("Air")->SetActive(true);
    r.t.Frames(2);
    EXPECT_EQ(r.Heights(), (Heights{0, 0, 0, 0}));
}

}  // namespace
