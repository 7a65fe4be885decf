// The speaker pulse on a fixture spectrum (no device): the bands it reads, the light one frame
// behind, the running maximum's weight and the top of the spectrum.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Spectrum.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/ui/Text.h"
#include "presentation/AudioSourceGetSpectrumDataExample.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioDevice;
using engine::Spectrum;
using Speaker = slammed::AudioSourceGetSpectrumDataExample;

constexpr int kBins = 1024;

class SpeakerTest : public ::testing::Test {
protected:
    // The rate is read when the component first becomes active, so it is set before loading.
    // A fresh world each time: one at a time.
    void Load(int rate) {
        speaker_ = nullptr;
        holder_.reset();
        holder_ = std::make_unique<test::TestWorld>();
        AudioDevice::SetRateForTests(rate);
        world().Load("music_box");
        speaker_ = world().Get<Speaker>("Pulse");
        ASSERT_NE(speaker_, nullptr);
    }
    void TearDown() override {
        holder_.reset();
        AudioDevice::SetRateForTests(0);
    }

    test::TestWorld& world() { return *holder_; }
    engine::Vec3 Cone() { return world().Find("Cone")->transform().localPosition(); }
    float LedIntensity() { return world().Get<engine::Light>("Led")->intensity; }
    // A spectrum of zeros with `value` in bins from..to.
    static std::vector<float> Bins(std::vector<std::pair<int, float>> set) {
        std::vector<float> bins(kBins, 0.0f);
        for (auto [k, v] : set) bins[static_cast<std::size_t>(k)] = v;
        return bins;
    }

    std::unique_ptr<test::TestWorld> holder_;
    Speaker* speaker_ = nullptr;
};

TEST_F(SpeakerTest, SetsUpFromTheOutputRateRoundingAnOddHalfDown) {
    for (auto [rate, fMax] :
         {std::pair{48000, 24000.0f}, {44100, 22050.0f}, {44101, 22050.0f}, {22051, 11025.0f}}) {
        Load(rate);
        const Speaker* s = speaker_;
        EXPECT_EQ(s->topFrequency(), fMax) << rate;
        EXPECT_EQ(s->sampleCount(), kBins);
        EXPECT_EQ(s->spectrumBuffer(), std::vector<float>(kBins, 0.0f));
    }
}

TEST_F(SpeakerTest, SilenceLeavesTheConeAtRestAndTheLightDark) {
    Load(48000);
    Spectrum::SetFixtureForTests(std::vector<float>(kBins, 0.0f));
    speaker_->VelocityLed = 10;
    world().Frames(3);
    EXPECT_EQ(speaker_->freq, 0.0f);
    EXPECT_EQ(speaker_->volume, 0.0f);
    EXPECT_EQ(Cone(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(LedIntensity(), 0.0f);
}

// One band (samplesLength 1) read on a fixture spectrum: it wins against 0 with the weight at
// 0 Hz, 1, so `volume` is the band's mean magnitude.
TEST_F(SpeakerTest, OneBandReadsTheMeanOfItsBins) {
    struct Case {
        const char* what;
        int rate;
        float minFreq, fidelity;
        std::vector<std::pair<int, float>> bins;
        float volume;
    };
    const std::vector<Case> cases = {
        // 1024 bins of 23.4375 Hz: [30, 90] Hz is bins 1 to 3.
        {"bins 1 to 3", 48000, 30, 60, {{0, 9}, {1, 0.3f}, {2, 0.6f}, {3, 0.9f}, {4, 9}}, 0.6f},
        // 3.90625 Hz bins: [1, 4] Hz would be bins 0 and 1; measured from 20 Hz it is bin 5.
        {"below 20 Hz", 8000, 1, 3, {{0, 1}, {1, 1}, {5, 0.25f}}, 0.25f},
        // [3990, 4050] Hz reaches fMax (4000): bins 1021 up to the last, not one past it.
        {"at fMax", 8000, 3990, 60, {{1020, 9}, {1021, 0.3f}, {1022, 0.3f}, {1023, 0.9f}}, 0.5f},
        // Wholly above fMax: both edges at fMax, the last bin.
        {"above fMax", 8000, 5000, 60, {{1022, 9}, {1023, 0.7f}}, 0.7f},
    };
    for (const Case& c : cases) {
        Load(c.rate);
        Speaker* s = speaker_;
        Spectrum::SetFixtureForTests(Bins(c.bins));
        s->samplesLength = 1;
        s->minFreq = c.minFreq;
        s->fidelity = c.fidelity;
        s->excursion = 2;
        world().Frames(1);
        EXPECT_FLOAT_EQ(s->volume, c.volume) << c.what;
        EXPECT_FLOAT_EQ(s->freq, c.minFreq + c.fidelity / 2) << c.what;
        const float t = engine::Time::time();
        EXPECT_FLOAT_EQ(Cone().y, c.volume * 2 * std::sin(t * s->freq)) << c.what;
    }
}

// The weight a new winner gets is the curve at the previous winner's frequency.
TEST_F(SpeakerTest, TheRunningMaximumWeighsAWinnerAtThePreviousWinnersFrequency) {
    Load(8000);
    // Bands [100, 140] (bins 25 to 35, centre 120) and [140, 180] (bins 35 to 46, centre 160).
    std::vector<float> bins(kBins, 0.0f);
    for (int k = 25; k <= 35; ++k) bins[k] = 0.5f;
    for (int k = 36; k <= 46; ++k) bins[k] = 0.8f;
    Spectrum::SetFixtureForTests(bins);
    speaker_->samplesLength = 2;
    speaker_->minFreq = 100;
    speaker_->fidelity = 40;
    // 120 Hz is 0.9 of maxFreq, half-way down the fall: weight 0.5. At 160 Hz it would be 0.
    speaker_->maxFreq = 120.0f / 0.9f;
    world().Frames(1);
    EXPECT_FLOAT_EQ(speaker_->freq, 160);
    EXPECT_NEAR(speaker_->volume, (0.5f + 11 * 0.8f) / 12 * 0.5f, 1e-5f);
}

TEST_F(SpeakerTest, TheLightAnswersLastFramesVolumeFromTwoTenths) {
    for (auto [level, lit] : {std::pair{0.2f, true}, {0.19f, false}}) {
        Load(48000);
        Speaker* s = speaker_;
        Spectrum::SetFixtureForTests(Bins({{0, level}}));
        s->samplesLength = 1;  // [1, 4] Hz: bin 0
        s->VelocityLed = 3;
        engine::Light* led = world().Get<engine::Light>("Led");
        world().Frames(1);
        EXPECT_EQ(s->volume, level);
        EXPECT_EQ(led->intensity, 0.0f) << "the first frame sees the volume of none before it";
        world().Frames(1);
        const float dt = 1.0f / 60.0f;
        EXPECT_EQ(led->intensity, lit ? (dt + dt) * 3 : 0.0f) << level;
    }
}

TEST_F(SpeakerTest, WithoutVelocityTheLightStaysDarkWhateverPlays) {
    Load(48000);
    Spectrum::SetFixtureForTests(Bins({{0, 0.9f}}));
    world().Frames(4);
    EXPECT_EQ(speaker_->volume, 0.9f);
    EXPECT_EQ(LedIntensity(), 0.0f);
}

TEST_F(SpeakerTest, MissingPiecesAndNoBands) {
    Load(48000);
    Spectrum::SetFixtureForTests(Bins({{0, 0.9f}}));
    // No light: the frame stops before the bands are searched.
    speaker_->Led = nullptr;
    speaker_->volume = 0.7f;
    world().Frames(1);
    EXPECT_EQ(speaker_->volume, 0.7f);
    EXPECT_EQ(world().Log().size(), 1u);
    // No cone: the search still runs.
    speaker_->Led = world().Get<engine::Light>("Led");
    speaker_->speaker = nullptr;
    world().Frames(1);
    EXPECT_EQ(speaker_->volume, 0.9f);
    EXPECT_TRUE(world().Log().empty());
    // No bands: nothing wins, the cone rests.
    speaker_->speaker = &world().Find("Cone")->transform();
    world().Find("Cone")->transform().setLocalPosition({1, 2, 3});
    for (int n : {0, -5}) {
        speaker_->samplesLength = n;
        world().Frames(1);
        EXPECT_EQ(speaker_->freq, 0.0f);
        EXPECT_EQ(speaker_->volume, 0.0f);
        EXPECT_EQ(Cone(), (engine::Vec3{0, 0, 0}));
    }
}

// The default 100 bands make 100 and more fetches a frame: one transform between them.
TEST_F(SpeakerTest, AFrameOfFetchesCostsOneTransform) {
    Load(48000);
    speaker_->debugExtra = true;
    world().Frames(1);
    const auto before = Spectrum::Transforms();
    world().Frames(3);
    EXPECT_EQ(Spectrum::Transforms() - before, 3u);
}

// A scene's curve, checked whole before anything is made: "" when it loads, else its error.
std::string LoadCurve(const std::string& keys, Speaker** out = nullptr) {
    const fs::path dir = fs::temp_directory_path() / ("slammed-curve-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "curve.json")
        << "{\"objects\": [{\"name\": \"Pulse\", \"components\": [\n"
           "{\"type\": \"AudioSourceGetSpectrumDataExample\", \"fields\": {\"crossover\": "
        << keys << "}}]}]}";
    engine::SceneLibrary lib({dir.string()}, {test::FixturesDir()});
    auto job = lib.Begin("curve");
    while (job->Step() < 1 && !job->failed()) {
    }
    std::string error = job->failed() ? job->error() : "";
    if (out && error.empty()) {
        job->Instantiate(engine::World::current());
        *out = engine::World::current().FindAnyObject("Pulse")->GetComponent<Speaker>();
    }
    fs::remove_all(dir);
    return error;
}

TEST(SpeakerCurveTest, TheDefaultCrossoverAndCurvesFromAFile) {
    const engine::Curve c = Speaker::DefaultCrossover();
    for (auto [t, w] : {std::pair{-1.0f, 1.0f},
                        {0.0f, 1.0f},
                        {0.5f, 1.0f},
                        {0.8f, 1.0f},
                        {0.9f, 0.5f},
                        {0.95f, 0.15625f},
                        {1.0f, 0.0f},
                        {3.0f, 0.0f}})
        EXPECT_NEAR(c.Evaluate(t), w, 1e-6f) << t;
    // Tangents: a straight line from (0, 0) to (1, 1) has slope 1 at both ends.
    const engine::Curve line({{0, 0, 1, 1}, {1, 1, 1, 1}});
    EXPECT_NEAR(line.Evaluate(0.25f), 0.25f, 1e-6f);
    EXPECT_EQ(engine::Curve().Evaluate(0.5f), 0.0f);
    // Keys at the float's ends with steep tangents: the segment's width and slopes overflow a
    // float, the weight stays a finite number.
    const float big = 3e38f;
    const engine::Curve wide({{-big, big, big, big}, {big, -big, big, big}});
    for (float t : {-1e38f, 0.0f, 1e38f}) EXPECT_TRUE(std::isfinite(wide.Evaluate(t))) << t;

    test::TestWorld world;
    Speaker* s = nullptr;
    ASSERT_EQ(LoadCurve("[[0, 0], [0.5, 2, 1, -1], [1, 0]]", &s), "");
    ASSERT_EQ(s->crossover.keys().size(), 3u);
    EXPECT_EQ(s->crossover.keys()[1].outTangent, -1.0f);
    EXPECT_EQ(s->crossover.Evaluate(0.5f), 2.0f);
    struct Bad {
        const char* keys;
        const char* error;
    };
    for (const Bad& b : {
             Bad{"[[0, 1], [0, 2]]", "curve key 1 at time 0 does not come after the key before it"},
             Bad{"[[0, 1, 2]]", "expected a list of keys"},
             Bad{"{\"a\": 1}", "expected a list of keys"},
             Bad{"[[0, 1e39]]", "outside the 32-bit float range"},
         }) {
        const std::string error = LoadCurve(b.keys);
        EXPECT_NE(error.find(b.error), std::string::npos) << b.keys << ": " << error;
        EXPECT_NE(error.find("crossover"), std::string::npos) << error;
    }
    std::string many = "[";
    for (int i = 0; i <= 256; ++i) many += (i ? ", [" : "[") + std::to_string(i) + ", 0]";
    EXPECT_NE(LoadCurve(many + "]").find("257 keys has more than 256"), std::string::npos);
}

// The real thing: the bassline through the dummy driver moves the fixture's cone and lights
// its light.
TEST(SpeakerMusicTest, TheMusicMovesTheConeAndPulsesTheLight) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TestWorld world;
    ASSERT_TRUE(AudioDevice::Open(false));
    world.Load("music_speaker");
    const engine::Transform& cone = world.Find("Cone")->transform();
    float reach = 0, brightest = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while ((reach < 0.01f || brightest == 0) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        world.Frames(1);
        reach = std::max(reach, std::fabs(cone.localPosition().y));
        brightest = std::max(brightest, world.Get<engine::Light>("Led")->intensity);
    }
    EXPECT_GE(reach, 0.01f) << "a visible stroke for a 0.3 cone";
    EXPECT_GT(brightest, 0.0f);
    EXPECT_EQ(cone.localPosition().x, 0.0f);
    EXPECT_EQ(world.Get<engine::Text>("Track")->text, "bassline");
    AudioDevice::Close();
}

}  // namespace
