// The audio layer on SDL's dummy driver: it mixes in real time on its own thread, so these tests
// play real sounds and read back what the mixer produced (each wait is tens of milliseconds).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Music.h"
#include "engine/audio/Spectrum.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioDevice;
using engine::AudioLibrary;
using engine::AudioSource;
using engine::Clip;
using engine::Spectrum;

// Built from the source directory the build passes in, so the shipped sounds are found whatever
// folder the test is run from.
std::string ShippedAudioDir() {
    return std::string(SLAMMED_SOURCE_DIR) + "/assets/audio";
}

// Starts at phase zero with `amplitude` as the peak. The product is worked out in double from the
// left, so no integer division creeps in. The samples loop without a click only if `count` covers
// whole periods: 22050 samples of 100 Hz at 22050 Hz are 100 of them.
std::vector<float> Sine(double hz, float amplitude, int rate, std::size_t count) {
    std::vector<float> s(count);
    for (std::size_t i = 0; i < count; ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
    return s;
}

// On a tie the lowest bin wins, so a silent spectrum gives 0, and so does an empty one.
int PeakBin(const std::vector<float>& bins) {
    return static_cast<int>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

// An empty vector gives 0 and a NaN sample is passed over, so a check for silence needs its own
// check that samples were delivered.
float MaxAbs(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
}

// One mix buffer of margin: the mix running while a sound starts may not include it yet.
constexpr std::uint64_t kMixMargin = 2048;

// Polls until the mixer has produced `frames` more frames; normally a few tens of ms.
bool WaitForMix(std::uint64_t frames) {
    // For 1024 frames the target lies 3072 past the present count, about 64 ms at 48 kHz.
    const std::uint64_t target = Spectrum::FramesCaptured() + frames + kMixMargin;
    // The deadline turns a stalled mixer into a failed expectation in the caller instead of a test
    // that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (Spectrum::FramesCaptured() < target) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Waits for 2n frames because n bins are computed from 2n samples, so sound from before the call
// has left the window. The zero-length frame renews the snapshot without moving time on. The
// checks are EXPECT, since gtest's ASSERT needs a function that returns void.
std::vector<float> HeardSpectrum(int n) {
    std::vector<float> bins;
    EXPECT_TRUE(WaitForMix(2 * static_cast<std::uint64_t>(n))) << "the mixer stalled";
    // A frame's spectrum is a snapshot: a new one needs a new frame.
    if (engine::World::exists()) engine::World::current().Frame(0);
    EXPECT_TRUE(Spectrum::GetSpectrumData(bins, n));
    return bins;
}

// Runs no world frame, unlike HeardSpectrum. A test that changes a source's volume has to call
// Frame() first, or it measures the old value.
std::vector<float> HeardSamples(int n) {
    std::vector<float> samples;
    EXPECT_TRUE(WaitForMix(static_cast<std::uint64_t>(n))) << "the mixer stalled";
    EXPECT_TRUE(Spectrum::GetOutputData(samples, n));
    return samples;
}

// Per process: ctest runs the tests of several builds side by side.
fs::path TempFolder(const std::string& name) {
    return fs::path(testing::TempDir()) / (name + "_" + std::to_string(getpid()));
}

// SDL reads the variable when its audio starts, so this has to come before AudioDevice::Open. The
// final 1 replaces a driver already set in the environment.
void UseDummyDriver() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A device on the dummy driver and a world, for each test.
class AudioTest : public ::testing::Test {
protected:
    // The bins share the range from 0 to half the output rate, so at 48 kHz each is 24000 / 1024 =
    // 23.4375 Hz wide.
    static constexpr int kBins = 1024;

    // A fatal failure here skips the test body, but TearDown still runs. The log is cleared last,
    // so that a test counts just the lines it causes itself.
    void SetUp() override {
        UseDummyDriver();
        // Starts non-empty so that the check below proves Open clears the string when there is
        // nothing to warn of.
        std::string warning = "unset";
        ASSERT_TRUE(AudioDevice::Open(false, &warning));
        EXPECT_EQ(warning, "") << "the dummy driver is a device that opens";
        rate_ = AudioDevice::OutputRate();
        // The tones and the expected bins are worked out from this rate, so nothing after this
        // makes sense with a rate of zero.
        ASSERT_GT(rate_, 0);
        AudioLibrary::SetDirs({ShippedAudioDir()});
        engine::DevLog::Clear();
    }
    // The world goes first, so its sources are destroyed while the device is still open.
    void TearDown() override {
        world_.reset();
        AudioDevice::Close();
    }

    engine::World& world() { return *world_; }
    // The world owns the source, so the reference must not be used once the world is reset or the
    // object destroyed.
    AudioSource& NewSource(const std::string& name) {
        return world().CreateObject(name).AddComponent<AudioSource>();
    }
    void Frame() { world().Frame(1.0f / 60); }

    // A sine centred on spectrum bin k (of kBins), a whole number of periods long so that it
    // loops cleanly: 2 * kBins frames a block, about 43 ms at 48 kHz.
    Clip BinTone(int k, float amplitude, int blocks = 8) const {
        // Bin 8 at 48 kHz is 8 * 24000 / 1024 = 187.5 Hz, or 256 samples a period. A block of 2048
        // frames then holds exactly 8 periods, and in general k of them.
        const double hz = k * (rate_ / 2.0) / kBins;
        const auto frames = static_cast<std::size_t>(blocks) * 2 * kBins;
        // Made at the device's own rate, so the tone stays on its bin without resampling.
        return AudioLibrary::FromSamples("bin" + std::to_string(k),
                                         Sine(hz, amplitude, rate_, frames), rate_);
    }
    // 24 blocks are 49152 frames, 1.02 s at 48 kHz, against 0.34 s for the default 8. One-shots
    // need this because they do not loop, and HeardSpectrum(kBins) alone waits for 6144 frames.
    static constexpr int kSecond = 24;  // blocks: long enough to outlast a measurement

    int rate_ = 0;
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
};

// Calls SpectrumOf directly on made samples, with no device or mixer, so the scaling and the bin
// layout are tested apart from the playback path.
TEST(SpectrumOfTest, PeaksInTheBinOfTheFrequencyAtAmplitudeScale) {
    struct Case {
        int n, rate;
        double hz;
        float amplitude;
        bool centred;  // on a bin: reads the amplitude itself
    };
    for (const Case& c : {Case{64, 48000, 3000, 1, true}, Case{256, 44100, 1000, 0.5f, false},
                          Case{1024, 48000, 100, 1, false}, Case{1024, 48000, 937.5, 0.25f, true},
                          Case{4096, 22050, 55, 1, false}, Case{8192, 48000, 12345.6, 1, false},
                          Case{512, 48000, 23437.5, 1, true}, Case{300, 48000, 1600, 1, true}}) {
        const auto samples = Sine(c.hz, c.amplitude, c.rate, 2 * static_cast<std::size_t>(c.n));
        std::vector<float> bins;
        Spectrum::SpectrumOf(samples.data(), 2 * c.n, bins);
        ASSERT_EQ(bins.size(), static_cast<std::size_t>(c.n));
        // 3000 Hz with n 64 at 48 kHz gives 3000 * 64 / 24000 = 8 exactly. 1000 Hz with n 256 at
        // 44.1 kHz gives 11.61, so the peak is expected in bin 12.
        const int k = static_cast<int>(std::lround(c.hz * c.n / (c.rate / 2.0)));
        EXPECT_EQ(PeakBin(bins), k) << c.hz << " Hz, n " << c.n;
        // A tone between two bins spreads over both and its peak reads low. With no window the
        // worst case, midway, reads 2 / pi = 0.637 of the amplitude, just above the 0.6 floor.
        if (c.centred)
            EXPECT_NEAR(bins[k], c.amplitude, 1e-3) << c.hz << " Hz, n " << c.n;
        else
            EXPECT_GT(bins[k], 0.6f * c.amplitude) << c.hz << " Hz, n " << c.n;
    }

    // The mean reads its own value, not twice it.
    const std::vector<float> constant(256, 0.25f);
    std::vector<float> bins;
    // A constant has to land wholly in bin 0. A Hann window would spread part of it into bin 1 and
    // fail the second check.
    Spectrum::SpectrumOf(constant.data(), 256, bins);
    EXPECT_NEAR(bins[0], 0.25f, 1e-5);
    EXPECT_NEAR(MaxAbs({bins.begin() + 1, bins.end()}), 0, 1e-5);
}

// The two functions refuse a bad size differently: SpectrumOf empties the output, while
// GetSpectrumData returns false and leaves it as it was. Prefilling the vectors with three ones
// makes the difference visible.
TEST(SpectrumOfTest, RejectsBadSizes) {
    const std::vector<float> samples(64, 0.5f);
    for (int count : {0, 1, 7, -2}) {
        std::vector<float> bins(3, 1);
        Spectrum::SpectrumOf(samples.data(), count, bins);
        EXPECT_TRUE(bins.empty()) << count;
    }
    // 32 and 16384 are powers of two just outside the 64 to 8192 accepted below; 63 and 100 are
    // not powers of two.
    for (int n : {0, 32, 63, 100, 16384, -64}) {
        std::vector<float> bins(3, 1);
        EXPECT_FALSE(Spectrum::GetSpectrumData(bins, n)) << n;
        EXPECT_EQ(bins.size(), 3u) << "left alone for n " << n;
    }
    for (int n : {0, Spectrum::kCaptureFrames + 1}) {
        std::vector<float> out;
        EXPECT_FALSE(Spectrum::GetOutputData(out, n)) << n;
    }
    // Depends on earlier tests in the process having closed the device. With it closed, a valid
    // size still succeeds and yields n zeros.
    ASSERT_FALSE(AudioDevice::IsOpen());
    for (int n : {64, 8192}) {
        std::vector<float> bins;
        ASSERT_TRUE(Spectrum::GetSpectrumData(bins, n)) << n;
        // Checked before the silence, because MaxAbs of an empty vector is 0 too.
        ASSERT_EQ(bins.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(MaxAbs(bins), 0) << "no device, no sound";
    }
}

TEST_F(AudioTest, SineThroughASourcePeaksInItsBin) {
    // Made at 22050 Hz so that the mixer resamples it; one second is 100 whole periods.
    AudioSource& src = NewSource("Speaker");
    src.clip = AudioLibrary::FromSamples("hundred", Sine(100, 0.5f, 22050, 22050), 22050);
    src.loop = true;
    src.Play();
    Frame();
    ASSERT_TRUE(src.isPlaying());
    for (int n : {1024, 4096}) {
        const auto bins = HeardSpectrum(n);
        // At 48 kHz, 100 Hz falls at 4.27 for n 1024 and 17.07 for n 4096, so the peaks belong in
        // bins 4 and 17.
        const int k = static_cast<int>(std::lround(100.0 * n / (rate_ / 2.0)));
        EXPECT_EQ(PeakBin(bins), k) << "n " << n << " at " << rate_ << " Hz";
        EXPECT_GT(bins[k], 0.3f) << "n " << n;
    }
}

// The expected level is the clip's peak of 0.5 times the volume clamped to 0..1: 0.5 gives 0.25, 3
// counts as 1 and gives 0.5, and both -1 and NaN count as 0.
TEST_F(AudioTest, VolumeIsClampedAndZeroAddsNothing) {
    AudioSource& src = NewSource("Speaker");
    src.clip = BinTone(8, 0.5f);
    src.loop = true;
    src.Play();
    struct Case {
        float volume, level;
    };
    for (const Case& c :
         {Case{0, 0}, Case{0.5f, 0.25f}, Case{1, 0.5f}, Case{3, 0.5f}, Case{-1, 0}, Case{NAN, 0}}) {
        src.volume = c.volume;
        Frame();
        const auto heard = HeardSamples(kBins);
        // Silence is compared exactly, since a muted source must not leave even a tiny residue in
        // the mix; audible levels get a tolerance.
        if (c.level == 0)
            EXPECT_EQ(MaxAbs(heard), 0.0f) << "volume " << c.volume << " must add nothing";
        else
            EXPECT_NEAR(MaxAbs(heard), c.level, 0.02f) << "volume " << c.volume;
    }
    EXPECT_TRUE(src.isPlaying()) << "a silent source still plays";
}

// Volume is a plain field, so assigning it tells the mixer nothing; the next world frame passes it
// on. The source starts muted to show the change while the sound is already running.
TEST_F(AudioTest, AVolumeSetByAScriptIsHeardFromTheNextFrame) {
    AudioSource& src = NewSource("Speaker");
    src.clip = BinTone(8, 0.5f);
    src.loop = true;
    src.volume = 0;
    src.Play();
    Frame();
    EXPECT_EQ(MaxAbs(HeardSamples(kBins)), 0.0f);

    src.volume = 1;
    Frame();
    EXPECT_NEAR(MaxAbs(HeardSamples(kBins)), 0.5f, 0.02f);
}

// The tones sit on separate bins, so each can be read at its own 0.3 from one spectrum. Together
// they peak at no more than 0.6, well short of clipping.
TEST_F(AudioTest, AOneShotPlaysOverTheLoopWithoutInterruptingIt) {
    AudioSource& src = NewSource("Speaker");
    src.clip = BinTone(8, 0.3f);
    src.loop = true;
    src.Play();
    Frame();
    src.PlayOneShot(BinTone(40, 0.3f, kSecond));
    Frame();
    const auto bins = HeardSpectrum(kBins);
    EXPECT_NEAR(bins[8], 0.3f, 0.02f) << "the loop";
    EXPECT_NEAR(bins[40], 0.3f, 0.02f) << "the one-shot";
    EXPECT_TRUE(src.isPlaying());

    // No Frame follows, so Stop has to reach the mixer by itself.
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(MaxAbs(HeardSamples(kBins)), 0.0f) << "Stop ends the one-shot too";
}

TEST_F(AudioTest, AStoppedSourceKeepsItsChannelFromOtherSounds) {
    // Channel 0 is free only in name: the first source took it. A one-shot landing there would
    // be cut off when that source plays again.
    AudioSource& first = NewSource("First");
    first.clip = BinTone(8, 0.3f);
    first.loop = true;
    first.Play();
    first.Stop();
    AudioSource& second = NewSource("Second");
    second.PlayOneShot(BinTone(40, 0.3f, kSecond));
    // Played again while the one-shot is sounding: on a shared channel this would cut it off and
    // bin 40 would read near zero.
    first.Play();
    Frame();
    const auto bins = HeardSpectrum(kBins);
    EXPECT_NEAR(bins[8], 0.3f, 0.02f);
    EXPECT_NEAR(bins[40], 0.3f, 0.02f);
}

// Each way of leaving has to silence both the loop and the one-shot. The sources share one world,
// so a source left sounding in one round would also spoil the silence check of the next.
TEST_F(AudioTest, ASourceGoesQuietWhenItStopsTakingPart) {
    struct Case {
        const char* what;
        void (*act)(AudioSource&);
    };
    for (const Case& c :
         {Case{"disabled", [](AudioSource& s) { s.setEnabled(false); }},
          Case{"object deactivated", [](AudioSource& s) { s.object().SetActive(false); }},
          Case{"destroyed", [](AudioSource& s) { engine::Destroy(s.object()); }}}) {
        AudioSource& src = NewSource(c.what);
        src.clip = BinTone(8, 0.3f);
        src.loop = true;
        src.Play();
        src.PlayOneShot(BinTone(40, 0.3f, kSecond));
        Frame();
        // One tone alone peaks at about 0.3, so going above that shows that both are sounding
        // before the act.
        ASSERT_GT(MaxAbs(HeardSamples(kBins)), 0.3f) << c.what;
        // After the destroyed case `src` may refer to a dead object, so nothing below touches it.
        c.act(src);
        Frame();
        EXPECT_EQ(MaxAbs(HeardSamples(kBins)), 0.0f) << c.what;
    }
}

// Having no clip is an error in the calling script and throws; a file that exists but does not
// decode is logged, and the source stays silent.
TEST_F(AudioTest, PlayingNothingIsAMissingReferenceAndABadFileIsLoggedOnce) {
    AudioSource& src = NewSource("Speaker");
    EXPECT_THROW(src.Play(), engine::MissingReference);
    EXPECT_THROW(src.PlayOneShot(Clip{}), engine::MissingReference);

    const fs::path dir = TempFolder("audio_bad");
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the library looks.
    std::ofstream(dir / "broken.wav") << "not a sound";
    AudioLibrary::SetDirs({dir.string()});
    src.clip = AudioLibrary::Find("broken");
    ASSERT_TRUE(src.clip) << "the file is there";
    // Cleared after Find and before the first Play, so the three attempts below have to produce
    // the single line between them. The failed decode is not reported again.
    engine::DevLog::Clear();
    src.Play();
    src.Play();
    src.PlayOneShot(src.clip);
    EXPECT_FALSE(src.isPlaying());
    const auto log = engine::DevLog::Take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("broken"), std::string::npos) << log[0];
    fs::remove_all(dir);
}

// Covers clips at the output rate and clips that need resampling: 11025 samples at 22050 Hz must
// still last 0.5 s once converted.
TEST_F(AudioTest, ClipLengthIsTheDecodedLengthInSeconds) {
    // One output frame of rounding either way from the change of rate.
    const double frame = 1.0 / rate_;
    struct Case {
        int rate;
        std::size_t count;
    };
    for (const Case& c :
         {Case{rate_, 24000}, Case{22050, 11025}, Case{44100, 4410}, Case{8000, 8000}}) {
        const Clip clip =
            AudioLibrary::FromSamples("tone", Sine(440, 0.5f, c.rate, c.count), c.rate);
        const double seconds = static_cast<double>(c.count) / c.rate;
        EXPECT_NEAR(clip.length(), seconds, 2 * frame + 1e-6) << c.count << " at " << c.rate;
    }
    // The shipped sounds, one of each format, decode to their generated lengths; the click is
    // resampled from 22050 Hz.
    struct File {
        const char* name;
        double seconds;
    };
    for (const File& f :
         {File{"ui/click", 1102 / 22050.0}, File{"music/bassline", 8.0}, File{"sfx/horn", 0.6}}) {
        const Clip clip = AudioLibrary::Find(f.name);
        ASSERT_TRUE(clip) << f.name;
        ASSERT_NE(clip.chunk(), nullptr) << f.name << " decodes";
        EXPECT_NEAR(clip.length(), f.seconds, 2 * frame) << f.name;
    }

    const Clip generated = AudioLibrary::FromSamples("tone", Sine(440, 0.5f, 22050, 11025), 22050);
    const Clip file = AudioLibrary::Find("ui/click");
    // TearDown closes the device again, so Close has to accept one that is already closed. The
    // click decoded in the loop above, yet it reads 0 now: decoded file data does not outlast the
    // device, while a generated clip keeps its own samples.
    AudioDevice::Close();
    EXPECT_FLOAT_EQ(generated.length(), 0.5f) << "no device: its own length";
    EXPECT_EQ(file.length(), 0.0f) << "no device: not decoded";
    // No samples, or a rate of zero, gives an empty clip that tests false.
    EXPECT_FALSE(AudioLibrary::FromSamples("none", {}, 22050));
    EXPECT_FALSE(AudioLibrary::FromSamples("none", {0.5f}, 0));
}

// Opens no device: looking a name up depends on the files present, not on decoding them.
TEST(AudioLibraryTest, FindsNamesInFolderOrderAndNothingOutsideThem) {
    const fs::path root = TempFolder("audio_library");
    fs::remove_all(root);
    const fs::path click = ShippedAudioDir() + "/ui/click.wav";
    // Each file is a copy of the same WAV, whatever its extension, because the checks below look
    // at paths and names. outside.wav lies in the parent of both folders as a real target for the
    // names that try to climb out.
    for (const char* file : {"a/sfx/horn.ogg", "a/sfx/horn.wav", "a/only_a.mp3", "b/sfx/horn.wav",
                             "b/only_b.ogg", "outside.wav", "a/dotted.name.wav"}) {
        fs::create_directories((root / file).parent_path());
        fs::copy_file(click, root / file);
    }
    AudioLibrary::SetDirs({(root / "a").string(), (root / "b").string()});

    EXPECT_EQ(AudioLibrary::PathOf("sfx/horn"), (root / "a/sfx/horn.wav").string())
        << "first folder, .wav before .ogg";
    EXPECT_EQ(AudioLibrary::PathOf("only_b"), (root / "b/only_b.ogg").string());
    EXPECT_EQ(AudioLibrary::PathOf("only_a"), (root / "a/only_a.mp3").string());
    // The dot inside the name must not be taken for the start of an extension.
    EXPECT_EQ(AudioLibrary::PathOf("dotted.name"), (root / "a/dotted.name.wav").string());

    const Clip horn = AudioLibrary::Find("sfx/horn");
    ASSERT_TRUE(horn);
    EXPECT_EQ(horn.name(), "sfx/horn");
    EXPECT_TRUE(AudioLibrary::Find("sfx/horn") == horn) << "one sound per file";

    // Several of these would reach a real file if simply joined to a folder, such as "../outside",
    // "./only_a" and "sfx//horn". They are refused because a name has to be in its one plain form,
    // without an extension.
    for (const char* name :
         {"missing", "sfx/missing", "", "../outside", "sfx/../../outside", "/outside", "./only_a",
          "sfx//horn", "sfx/horn/", "sfx\\horn", "sfx/horn.wav"}) {
        const Clip clip = AudioLibrary::Find(name);
        EXPECT_FALSE(clip) << "'" << name << "'";
        EXPECT_EQ(clip.name(), "");
        EXPECT_EQ(clip.length(), 0.0f);
    }
    EXPECT_FALSE(Clip{});
    fs::remove_all(root);
}

TEST(AudioDeviceTest, FallsBackToTheDummyDriverWithOneWarningLine) {
    struct Case {
        const char* driver;
        bool headless;
        bool warns;
    };
    // An unknown driver warns when sound was asked for and stays quiet when headless, where
    // silence is expected. In both cases Open succeeds through the fallback.
    for (const Case& c : {Case{"nosuchdriver", false, true}, Case{"nosuchdriver", true, false},
                          Case{"dummy", true, false}, Case{"dummy", false, false}}) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        std::string warning = "unset";
        ASSERT_TRUE(AudioDevice::Open(c.headless, &warning)) << c.driver;
        if (c.warns) {
            EXPECT_NE(warning.find("did not open"), std::string::npos) << warning;
            EXPECT_NE(warning.find("silent"), std::string::npos) << warning;
            EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
        } else {
            EXPECT_EQ(warning, "") << c.driver << (c.headless ? " headless" : "");
        }
        EXPECT_TRUE(AudioDevice::IsOpen());
        EXPECT_EQ(AudioDevice::OutputRate(), AudioDevice::kPreferredRate);
        EXPECT_TRUE(WaitForMix(1024)) << "the fallback mixes in real time";
        // The second Open is not counted: the single Close below has to shut the device.
        EXPECT_TRUE(AudioDevice::Open(c.headless, &warning)) << "opening again does nothing";
        AudioDevice::Close();
        EXPECT_FALSE(AudioDevice::IsOpen());
        EXPECT_EQ(AudioDevice::OutputRate(), 0);
    }
    UseDummyDriver();
}

// The source and clip are made before a device exists. Play without one is dropped, not queued, so
// each round begins silent and needs its own Play; three rounds show that the clip can be prepared
// afresh for each device.
TEST(AudioDeviceTest, SourcesAndClipsCarryOnAcrossAReopen) {
    UseDummyDriver();
    engine::World world;
    AudioSource& src = world.CreateObject("Speaker").AddComponent<AudioSource>();
    const int rate = AudioDevice::kPreferredRate;
    // Half a second of 1500 Hz is 750 whole periods, so the loop has no click to disturb the
    // measured peak.
    src.clip = AudioLibrary::FromSamples("tone", Sine(1500, 0.5f, rate, rate / 2), rate);
    src.loop = true;
    src.Play();
    EXPECT_FALSE(src.isPlaying()) << "no device yet: nothing plays";
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(AudioDevice::Open(true));
        EXPECT_FALSE(src.isPlaying()) << "round " << round;
        src.Play();
        world.Frame(1.0f / 60);
        EXPECT_TRUE(src.isPlaying()) << "round " << round;
        EXPECT_NEAR(MaxAbs(HeardSamples(1024)), 0.5f, 0.02f) << "round " << round;
        AudioDevice::Close();
        world.Frame(1.0f / 60);  // an update with the device gone touches no channel
    }
}

TEST_F(AudioTest, MusicStreamsAndItsBassShowsInTheSpectrum) {
    ASSERT_TRUE(engine::Music::Play("music/bassline", true));
    EXPECT_TRUE(engine::Music::IsPlaying());
    // Enough spectra to span a beat: the bass bins (under 200 Hz) carry most of the energy.
    double bass = 0, rest = 0;
    for (int i = 0; i < 6; ++i) {
        const auto bins = HeardSpectrum(kBins);
        // At 48 kHz this is 200 * 1024 / 24000 = 8.53, cut to 8, so bins 0 to 8 count as bass.
        // Squaring the bins below compares energy rather than amplitude.
        const int split = static_cast<int>(200.0 * kBins / (rate_ / 2.0));
        for (int k = 0; k < kBins; ++k) (k <= split ? bass : rest) += bins[k] * bins[k];
    }
    EXPECT_GT(bass, 4 * rest);

    // Music belongs to no source in the world, so its volume is heard without a Frame.
    engine::Music::SetVolume(0);
    EXPECT_EQ(MaxAbs(HeardSamples(kBins)), 0.0f);
    engine::Music::SetVolume(1);
    EXPECT_GT(MaxAbs(HeardSamples(4 * kBins)), 0.05f);

    engine::Music::Stop();
    EXPECT_FALSE(engine::Music::IsPlaying());
    EXPECT_FALSE(engine::Music::Play("music/missing", true));
    // Followed as a path this would reach the shipped bassline, but names with parent steps are
    // refused for music as well.
    EXPECT_FALSE(engine::Music::Play("../audio/music/bassline", true));
}

TEST_F(AudioTest, ASceneDescribedSourceWithPlayOnAwakePlaysWhenEnabled) {
    auto& registry = engine::Registry::instance();
    registry.Add<AudioSource>("AudioSource");
    const engine::TypeInfo* type = registry.Find("AudioSource");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> fields;
    for (const auto& f : type->fields) fields.push_back(f.name);
    // Compares names and order exactly, so adding, renaming or moving a registered field means
    // updating this list.
    EXPECT_EQ(fields, (std::vector<std::string>{"clip", "volume", "loop", "playOnAwake"}));

    // As a scene builds it: fields set in a batch, before the object wakes.
    world().BeginBatch();
    engine::Object& o = world().CreateObject("Speaker");
    // The registry returns the component by its base type; the cast holds because this entry was
    // registered for AudioSource. Below, the untyped field addresses likewise have to be cast to
    // each field's real type.
    auto& src = static_cast<AudioSource&>(type->add(o));
    src.clip = BinTone(8, 0.5f);
    *static_cast<bool*>(type->field("loop")->address(src)) = true;
    *static_cast<bool*>(type->field("playOnAwake")->address(src)) = true;
    *static_cast<float*>(type->field("volume")->address(src)) = 0.5f;
    EXPECT_FALSE(src.isPlaying());
    // Ending the batch wakes the object, which is when playOnAwake is read. The level is then 0.5
    // * 0.5 = 0.25.
    world().EndBatch();
    EXPECT_TRUE(src.isPlaying());
    Frame();
    EXPECT_NEAR(MaxAbs(HeardSamples(kBins)), 0.25f, 0.02f);

    o.SetActive(false);
    EXPECT_FALSE(src.isPlaying());
    o.SetActive(true);
    EXPECT_TRUE(src.isPlaying()) << "enabled again, it plays again";

    // Runs the operations by name through the registry, with an empty argument, and they must act
    // like direct calls.
    type->operation("Stop")->call(src, "");
    EXPECT_FALSE(src.isPlaying());
    type->operation("Play")->call(src, "");
    EXPECT_TRUE(src.isPlaying());
}

}  // namespace
