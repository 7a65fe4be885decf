// The music player on SDL's dummy driver: a folder of tracks in name order, moving on at the
// end of a track, wrapping both ways, pausing, leaving out what does not decode, and the
// shipped loop when there is nothing of one's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Music.h"
#include "engine/audio/MusicPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioDevice;
using engine::Music;
using engine::MusicPlayer;

// Writes exactly sizeof(T) bytes, so the type named at each call fixes the width of that header
// field. A wrong type would shift everything after it.
template <class T>
void Put(std::ofstream& f, T v) {
    f.write(reinterpret_cast<const char*>(&v), sizeof v);  // little-endian hosts
}

// A 16-bit mono WAV of a quiet tone, `seconds` long.
void WriteWav(const fs::path& path, double seconds) {
    const std::uint32_t rate = 22050;
    // Rounded down to whole frames: 0.15 s is 3307 frames and 2 s is 44100.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    // The RIFF size counts what follows these first 8 bytes: 36 bytes of header plus 2 bytes a
    // frame. For 2 s that is 36 + 88200 = 88236.
    Put<std::uint32_t>(f, 36 + frames * 2);
    f.write("WAVEfmt ", 8);
    Put<std::uint32_t>(f, 16);
    Put<std::uint16_t>(f, 1);  // PCM
    Put<std::uint16_t>(f, 1);  // mono
    Put<std::uint32_t>(f, rate);
    // Bytes per second, then below it bytes per frame and bits per sample. The three have to
    // agree: 22050 * 2 = 44100, 2 and 16.
    Put<std::uint32_t>(f, rate * 2);
    Put<std::uint16_t>(f, 2);
    Put<std::uint16_t>(f, 16);
    f.write("data", 4);
    Put<std::uint32_t>(f, frames * 2);
    // A step of 0.05 radians a sample is about 175 Hz, with a peak of 3000 out of 32767.
    for (std::uint32_t i = 0; i < frames; ++i)
        Put<std::int16_t>(f, static_cast<std::int16_t>(3000 * std::sin(i * 0.05)));
}

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(AudioDevice::Open(false));
        engine::AudioLibrary::SetDirs({std::string(SLAMMED_SOURCE_DIR) + "/assets/audio"});
        // The process id and the test's name keep folders apart when tests run side by side;
        // leftovers are removed before the folder is made.
        dir_ = fs::temp_directory_path() /
               ("slammed_music_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::DevLog::Clear();
    }
    // The default folder is static and would carry over into the next test, so it is reset. The
    // files go last, once the player and the device that use them are gone.
    void TearDown() override {
        world_.reset();
        AudioDevice::Close();
        MusicPlayer::SetDefaultFolder("");
        fs::remove_all(dir_);
    }

    // The folder has to be set before the first frame, because that is when the player reads it.
    MusicPlayer& NewPlayer(const std::string& folder) {
        MusicPlayer& p = world_->CreateObject("Player").AddComponent<MusicPlayer>();
        p.folder = folder;
        Frame();  // Start lists the folder and plays
        return p;
    }
    void Frame() { world_->Frame(1.0f / 60); }
    // Gives the file name with its extension, whereas trackName() drops the last one. at() throws
    // if the current index is outside the list, so this is not for a player without tracks.
    std::string Name(const MusicPlayer& p) const {
        return fs::path(p.tracks().at(static_cast<std::size_t>(p.current()))).filename().string();
    }

    fs::path dir_;
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
};

TEST_F(MusicPlayerTest, PlaysTheFolderInNameOrderAndWrapsBothWays) {
    // Two seconds each, long enough that no track should end by itself while the test steps
    // through them.
    for (const char* name : {"b.ogg.wav", "a.wav", "c.WAV"}) WriteWav(dir_ / name, 2);
    std::ofstream(dir_ / "notes.txt") << "not music";
    fs::create_directories(dir_ / "d.ogg");  // a folder, whatever its name
    MusicPlayer& p = NewPlayer(dir_.string());
    ASSERT_EQ(p.tracks().size(), 3u);
    EXPECT_EQ(Name(p), "a.wav");
    EXPECT_EQ(p.trackName(), "a");
    EXPECT_TRUE(Music::IsPlaying());
    p.Next();
    EXPECT_EQ(Name(p), "b.ogg.wav");
    EXPECT_EQ(p.trackName(), "b.ogg");
    p.Next();
    p.Next();
    EXPECT_EQ(Name(p), "a.wav") << "past the last comes the first";
    p.Previous();
    EXPECT_EQ(Name(p), "c.WAV") << "before the first comes the last";
    // Holds the key for one frame: "n" acts as Next, and "b" below as Previous.
    world_->input().HoldFor("n", 1);
    Frame();
    EXPECT_EQ(Name(p), "a.wav");
    world_->input().HoldFor("b", 1);
    Frame();
    EXPECT_EQ(Name(p), "c.WAV");
    EXPECT_TRUE(Music::IsPlaying());
    // The text file and the folder named d.ogg are passed over without a log line.
    EXPECT_TRUE(engine::DevLog::Take().empty());
}

TEST_F(MusicPlayerTest, MovesOnWhenATrackEndsButNotWhilePaused) {
    WriteWav(dir_ / "1.wav", 0.15);
    WriteWav(dir_ / "2.wav", 0.15);
    MusicPlayer& p = NewPlayer(dir_.string());
    ASSERT_EQ(p.current(), 0);
    p.Pause();
    EXPECT_TRUE(p.paused());
    EXPECT_TRUE(Music::IsPaused());
    // 20 rounds of 15 ms are at least 300 ms, twice the length of the track, so an unpaused player
    // would have moved on.
    for (int i = 0; i < 20; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    EXPECT_EQ(p.current(), 0) << "a paused track does not end";
    world_->input().HoldFor("m", 1);
    Frame();
    EXPECT_FALSE(p.paused());
    EXPECT_FALSE(Music::IsPaused());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Leaves the loop as soon as the track changes, since the second lasts just 0.15 s and still
    // has to be playing at the check below.
    while (p.current() == 0 && std::chrono::steady_clock::now() < deadline) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(p.current(), 1);
    EXPECT_TRUE(Music::IsPlaying());
}

// Listing goes by extension, so b.ogg is in the list until Next tries to play it. It is then
// dropped for good, which is why later rounds past its place add no second line.
TEST_F(MusicPlayerTest, AFileThatDoesNotDecodeIsLeftOutWithOneLine) {
    WriteWav(dir_ / "a.wav", 2);
    std::ofstream(dir_ / "b.ogg") << "this is no ogg stream at all";
    WriteWav(dir_ / "c.wav", 2);
    MusicPlayer& p = NewPlayer(dir_.string());
    for (int i = 0; i < 4; ++i) p.Next();  // past b (left out), then c, a, c, a
    ASSERT_EQ(p.tracks().size(), 2u);
    EXPECT_EQ(Name(p), "a.wav");
    const auto log = engine::DevLog::Take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("b.ogg"), std::string::npos) << log[0];
}

TEST_F(MusicPlayerTest, WithNothingToPlayItLoopsTheShippedBassline) {
    std::ofstream(dir_ / "bad.mp3") << "garbage";
    for (const std::string& folder :
         {dir_.string(), (dir_ / "missing").string(), std::string("/proc/self/fdinfo/x")}) {
        // The old world is destroyed before the new one is built, so two never exist at once.
        world_.reset();
        world_ = std::make_unique<engine::World>();
        MusicPlayer& p = NewPlayer(folder);
        EXPECT_TRUE(p.tracks().empty()) << folder;
        EXPECT_EQ(p.trackName(), "bassline") << folder;
        EXPECT_TRUE(Music::IsPlaying()) << folder;
        // Next on an empty list must leave the fallback loop playing.
        p.Next();
        EXPECT_TRUE(Music::IsPlaying()) << folder;
    }
    // The default folder is used when the player names none.
    WriteWav(dir_ / "own.wav", 2);
    MusicPlayer::SetDefaultFolder(dir_.string());
    world_.reset();
    world_ = std::make_unique<engine::World>();
    EXPECT_EQ(NewPlayer("").trackName(), "own");
}

TEST(MusicPlayerListTest, BoundsTheListing) {
    const fs::path dir = fs::temp_directory_path() / ("slammed_list_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / (std::string(240, 'x') + ".ogg")) << "";
    std::ofstream(dir / (std::string(252, 'y') + ".ogg")) << "";  // 256 bytes: too long
    // With the 244-byte name above, at least kMaxTracks + 6 files qualify, so the list has to be
    // cut. The files are empty, as List decodes nothing.
    for (int i = 0; i < MusicPlayer::kMaxTracks + 5; ++i)
        std::ofstream(dir / ("t" + std::to_string(10000 + i) + ".wav")) << "";
    engine::DevLog::Clear();
    const auto tracks = MusicPlayer::List(dir.string());
    EXPECT_EQ(tracks.size(), static_cast<std::size_t>(MusicPlayer::kMaxTracks));
    // One line reports the cut, not one for each file left out.
    EXPECT_EQ(engine::DevLog::Take().size(), 1u);
    for (const auto& t : tracks) EXPECT_LE(fs::path(t).filename().string().size(), 255u);
    fs::remove_all(dir);
}

}  // namespace
