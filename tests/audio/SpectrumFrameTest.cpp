// The listener's spectrum as a frame sees it: one transform per frame and bin count, all of a
// frame's fetches reading the same moment of the output.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/Spectrum.h"
#include "engine/core/World.h"

namespace {

using engine::Spectrum;

std::vector<float> Tone(double cyclesPerSample, std::size_t count) {
    std::vector<float> s(count);
    for (std::size_t i = 0; i < count; ++i)
        s[i] = static_cast<float>(std::sin(2 * std::numbers::pi * cyclesPerSample * i));
    return s;
}

// FeedForTests takes an int count, so the vector's size is narrowed; the longest input here is
// kCaptureFrames or 4096 samples.
void Feed(const std::vector<float>& s) {
    Spectrum::FeedForTests(s.data(), static_cast<int>(s.size()));
}

TEST(SpectrumFrameTest, EachBinCountIsTransformedOncePerFrame) {
    engine::World world;
    world.Frame(1.0f / 60);
    Feed(std::vector<float>(Spectrum::kCaptureFrames, 0.0f));
    // Transforms() is a running count that earlier tests may have raised, so the checks compare
    // against this starting value.
    const auto start = Spectrum::Transforms();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(Spectrum::Fetch(1024).size(), 1024u);
    EXPECT_EQ(Spectrum::Transforms() - start, 1u);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(Spectrum::Fetch(512).size(), 512u);
    std::vector<float> copy;
    // GetSpectrumData shares the frame's 1024-bin result with Fetch, so only the 512-bin fetches
    // above add a transform.
    ASSERT_TRUE(Spectrum::GetSpectrumData(copy, 1024));
    EXPECT_EQ(Spectrum::Transforms() - start, 2u) << "one more for the second bin count only";

    world.Frame(1.0f / 60);
    Spectrum::Fetch(1024);
    Spectrum::Fetch(1024);
    EXPECT_EQ(Spectrum::Transforms() - start, 3u) << "a new frame transforms again";

    // A refused bin count gives an empty result and runs no transform, so the count stays at 3.
    EXPECT_TRUE(Spectrum::Fetch(1000).empty());
    EXPECT_TRUE(Spectrum::Fetch(32).empty());
    EXPECT_EQ(Spectrum::Transforms() - start, 3u);
}

TEST(SpectrumFrameTest, AFramesFetchesReadOneSnapshot) {
    engine::World world;
    Feed(std::vector<float>(Spectrum::kCaptureFrames, 0.0f));
    world.Frame(1.0f / 60);
    std::uint64_t version = 0;
    EXPECT_EQ(Spectrum::Fetch(256, &version)[32], 0.0f);
    // Sound arriving mid-frame belongs to the next frame, for every bin count.
    Feed(Tone(32.0 / 512, 4096));
    std::uint64_t again = 0;
    EXPECT_EQ(Spectrum::Fetch(256, &again)[32], 0.0f);
    EXPECT_EQ(again, version);
    // This is the frame's first fetch at 1024 bins, so no earlier result can answer it. Reading
    // silence after the tone was fed shows that the frame holds on to the samples, not just to
    // finished transforms.
    EXPECT_EQ(Spectrum::Fetch(1024)[128], 0.0f);

    world.Frame(1.0f / 60);
    // The tone is 1/16 cycle per sample. Bins spread evenly up to half a cycle per sample, so it
    // falls in bin 256 * 2 / 16 = 32 here and in bin 1024 * 2 / 16 = 128 below.
    EXPECT_NEAR(Spectrum::Fetch(256, &again)[32], 1.0f, 1e-3f);
    EXPECT_NE(again, version);
    EXPECT_NEAR(Spectrum::Fetch(1024)[128], 1.0f, 1e-3f);
}

TEST(SpectrumFrameTest, OutsideAWorldEveryFetchIsFresh) {
    Feed(std::vector<float>(Spectrum::kCaptureFrames, 0.0f));
    // No World exists in this test, so no frame can hold a result: the two fetches cost two
    // transforms, and the second hears the new tone.
    const auto start = Spectrum::Transforms();
    EXPECT_EQ(Spectrum::Fetch(256)[32], 0.0f);
    Feed(Tone(32.0 / 512, 4096));
    EXPECT_NEAR(Spectrum::Fetch(256)[32], 1.0f, 1e-3f);
    EXPECT_EQ(Spectrum::Transforms() - start, 2u);
}

}  // namespace
