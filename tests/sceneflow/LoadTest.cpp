// The loading screen: a fixed wait shown by the game clock, or a background load shown by
// the engine's progress, on a label and a bar; then the target scene replaces it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sceneflow/LOAD.h"
#include "tests/support/TestWorld.h"

using engine::Image;
using slammed::LOAD;
using Mode = slammed::LOAD::TipoCarreg;

namespace {

// Missing once the scene has gone: a failed check then reads as such rather than crashing.
std::string Label(test::TestWorld& t) {
    // Get yields null once the scene that held the object has been replaced, so the pointer is
    // tested before use.
    auto* text = t.Get<engine::Text>("Label");
    return text ? text->text : "<no label>";
}
// A fill amount runs from 0 to 1, so -1 can't be mistaken for a value that a test expects.
float Bar(test::TestWorld& t) {
    auto* bar = t.Get<Image>("Bar");
    return bar ? bar->fillAmount : -1.0f;
}

// Looks for a part of a line, so a test depends on the name it cares about and not on the full
// wording of the engine's message.
bool HasLine(const std::vector<std::string>& log, const std::string& part) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(LoadTest, FixedWaitShowsTheClockAndLoadsOnlyAfterTheWait) {
    test::TestWorld t;
    t.Load("part_load_fixed");
    auto* bar = t.Get<Image>("Bar");
    ASSERT_NE(bar, nullptr);
    // Start runs in this frame and sets the bar's fill mode. The raw bar pointer from above stays
    // good only while this scene is loaded, which is why the next check is an ASSERT.
    t.Frames(1);
    ASSERT_EQ(t.world().activeScene(), "part_load_fixed");
    EXPECT_EQ(bar->type, Image::Type::Filled);
    EXPECT_EQ(bar->fillMethod, Image::FillMethod::Horizontal);
    EXPECT_EQ(bar->fillOrigin, 0);
    EXPECT_EQ(t.Get<LOAD>("Loader")->textoOriginal, "Loading");

    // With the frame above this makes 150 frames of 1/60 s, half of the 5 s wait.
    t.Frames(149);  // 2.5 s
    EXPECT_EQ(Label(t), "Loading 50%");
    EXPECT_FLOAT_EQ(Bar(t), 0.5f);

    // The wait began at Start, in the first frame: it ends one frame after 5 s.
    t.Frames(150);
    // After 300 frames the label already says 100%, yet the scene is still there; frame 301
    // replaces it.
    EXPECT_EQ(t.world().activeScene(), "part_load_fixed");
    EXPECT_EQ(Label(t), "Loading 100%");
    t.Frames(1);
    EXPECT_EQ(t.world().activeScene(), "part_target");
    EXPECT_NE(t.Find("Target"), nullptr);
    EXPECT_EQ(t.Find("Loader"), nullptr);
    EXPECT_EQ(t.Log(), std::vector<std::string>{});
}

TEST(LoadTest, FixedWaitProgressIsTruncated) {
    struct Case {
        int frames;
        float dt;
        const char* label;  // initial text "" shows a leading space
        const char* want;
        float bar;
    };
    // In each case the frames add up to less than 5 s, so the loading scene is still there to be
    // read. The 4.999 s case is 99.98% and must not show 100%.
    const Case cases[] = {
        {10, 0.25f, "Loading", "Loading 50%", 0.5f},
        {10, 0.333f, "Loading", "Loading 66%", 0.66f},
        {17, 4.999f / 17, "Loading", "Loading 99%", 0.99f},
        {10, 0.25f, "", " 50%", 0.5f},
    };
    for (const Case& c : cases) {
        test::TestWorld t;
        t.Load("part_load_fixed");
        // Set before the first frame, so that the text is in place when the component starts and
        // keeps it as the prefix.
        t.Get<engine::Text>("Label")->text = c.label;
        t.Frames(c.frames, c.dt);
        EXPECT_EQ(Label(t), c.want) << c.frames << " x " << c.dt;
        EXPECT_FLOAT_EQ(Bar(t), c.bar) << c.want;
        EXPECT_EQ(t.world().activeScene(), "part_load_fixed") << c.want;
    }
}

// Two clocks are at work: the shown progress follows the game clock, which already ran 400 frames
// or 6.67 s, so it is capped at 100% at once, while the wait itself counts from Start.
TEST(LoadTest, FixedWaitOpenedLateShowsFullAndStillWaitsTheWholeTime) {
    test::TestWorld t;
    t.Load("part_target");
    t.Frames(400);  // the clock is well past the 5 s wait
    ASSERT_TRUE(engine::SceneManager::LoadScene("part_load_fixed"));
    t.Frames(1);
    ASSERT_EQ(t.world().activeScene(), "part_load_fixed");
    t.Frames(1);  // Start and the first Update
    EXPECT_EQ(Label(t), "Loading 100%");
    EXPECT_FLOAT_EQ(Bar(t), 1.0f);
    // 300 frames since Start, as in the first test; the scene changes one frame later.
    t.Frames(299);
    EXPECT_EQ(t.world().activeScene(), "part_load_fixed");
    t.Frames(1);
    EXPECT_EQ(t.world().activeScene(), "part_target");
}

TEST(LoadTest, BackgroundLoadShowsOnlyTheProgressTheEngineReported) {
    test::TestWorld t;
    t.Load("part_load_async");
    std::vector<std::string> labels;
    std::vector<int> fields;
    // The limit of 10 frames ends the loop even if the load never finishes.
    for (int i = 0; i < 10 && t.world().activeScene() == "part_load_async"; ++i) {
        t.Frames(1);
        // The scene can change within the frame just run. Label and Loader are then gone, and
        // reading progresso would go through a null pointer.
        if (t.world().activeScene() != "part_load_async") break;
        labels.push_back(Label(t));
        fields.push_back(t.Get<LOAD>("Loader")->progresso);
        // "Loading " is 8 characters long, so "Loading 30%" leaves "30%", which stoi reads as 30,
        // and the bar must stand at 0.30.
        EXPECT_FLOAT_EQ(Bar(t), std::stoi(labels.back().substr(8)) / 100.0f) << labels.back();
    }
    EXPECT_EQ(t.world().activeScene(), "part_target");
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), "Loading 0%");
    for (const std::string& l : labels)
        EXPECT_TRUE(l == "Loading 0%" || l == "Loading 30%" || l == "Loading 60%") << l;
    EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end()));
    // The engine reports 0.3 after the first frame's end.
    ASSERT_GE(fields.size(), 2u);
    // progresso holds whole percents, so a reported 0.3 becomes 30.
    EXPECT_EQ(fields[0], 0);
    EXPECT_EQ(fields[1], 30);
    EXPECT_EQ(t.Log(), std::vector<std::string>{});
}

TEST(LoadTest, BothModesLoadWithoutLabelOrBar) {
    for (Mode mode : {Mode::TempoFixo, Mode::Carregamento}) {
        test::TestWorld t;
        t.Load("part_load_fixed");
        auto* load = t.Get<LOAD>("Loader");
        load->TipoDeCarregamento = mode;
        load->TextoProgresso = nullptr;
        load->barraDeCarregamento = nullptr;
        // Enough for either mode: the fixed wait needs 301 frames. The references were cleared
        // before the first frame, so Start has to do without them too.
        t.Frames(310);
        EXPECT_EQ(t.world().activeScene(), "part_target") << static_cast<int>(mode);
        EXPECT_EQ(t.Log(), std::vector<std::string>{}) << static_cast<int>(mode);
    }
}

TEST(LoadTest, AnUnknownModeStartsNothing) {
    test::TestWorld t;
    t.Load("part_load_mode2");
    t.Get<LOAD>("Loader")->TipoDeCarregamento = static_cast<LOAD::TipoCarreg>(2);
    // 10 s, twice the fixed wait. The bar is still set up and the label still written, but with no
    // routine running nothing moves on.
    t.Frames(600);
    ASSERT_EQ(t.world().activeScene(), "part_load_mode2");
    EXPECT_EQ(Label(t), "Loading 0%");
    EXPECT_EQ(Bar(t), 0.0f);
    EXPECT_EQ(t.Get<Image>("Bar")->type, Image::Type::Filled);
    EXPECT_EQ(t.world().routineCount(), 0u);
    EXPECT_EQ(t.Log(), std::vector<std::string>{});
}

TEST(LoadTest, AnUnknownTargetChangesNothing) {
    for (Mode mode : {Mode::TempoFixo, Mode::Carregamento}) {
        test::TestWorld t;
        t.Load("part_load_fixed");
        auto* load = t.Get<LOAD>("Loader");
        load->TipoDeCarregamento = mode;
        load->cenaACarregar = "part_nope";
        // 6 s, so the fixed wait has ended and its load has been tried as well.
        t.Frames(360);
        ASSERT_EQ(t.world().activeScene(), "part_load_fixed") << static_cast<int>(mode);
        EXPECT_TRUE(HasLine(t.Log(), "part_nope")) << static_cast<int>(mode);
        // Checked for the background mode alone, since in the fixed mode the label follows the
        // clock whether or not the target exists.
        if (mode == Mode::Carregamento) {
            EXPECT_EQ(load->progresso, 0);
            EXPECT_EQ(Label(t), "Loading 0%");
        }
    }
}

TEST(LoadTest, StoppedTimeHoldsTheFixedWait) {
    test::TestWorld t;
    t.Load("part_load_fixed");
    engine::Time::setTimeScale(0);
    // At time scale 0 these frames add nothing to the game clock, so neither the progress nor the
    // wait advances.
    t.Frames(600);
    EXPECT_EQ(t.world().activeScene(), "part_load_fixed");
    EXPECT_EQ(Label(t), "Loading 0%");
    EXPECT_EQ(Bar(t), 0.0f);

    engine::Time::setTimeScale(1);
    // The stopped frames count for nothing: 299 of 300 frames is 99.67%, cut to 99%. Two more
    // frames reach the 301 that the wait takes.
    t.Frames(299);
    EXPECT_EQ(t.world().activeScene(), "part_load_fixed");
    EXPECT_EQ(Label(t), "Loading 99%");
    t.Frames(2);
    EXPECT_EQ(t.world().activeScene(), "part_target");
}

}  // namespace
