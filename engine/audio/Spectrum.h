#pragma once
// What the listener hears: the device's mixed output (sources and music together), captured
// after every mix, and its spectrum for things that move with the sound (the loudspeaker cone
// pumping with the bass). Only the left channel is kept: the last kCaptureFrames frames.
//
// Magnitudes are amplitudes: bin k holds |X_k| / n (bin 0, the mean, |X_0| / 2n) of the real
// FFT X of the last 2n samples, rectangular window. A full-scale sine centred on a bin reads 1
// there; one between two bins reads less (down to about 0.64 half-way) and leaks into its
// neighbours.
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Spectrum {
public:
    static constexpr int kCaptureFrames = 16384;

    // n magnitudes of what the listener heard as of this frame; bin k stands for
    // k * (OutputRate / 2) / n Hz. n is a power of two from 64 to 8192, else the span is empty.
    // Silence (all zeros) while no device is open. Main thread only.
    //
    // Within one frame of the current world every fetch reads the same moment of the output,
    // and each n is transformed once, however often it is asked for: the span stays valid and
    // unchanged until a later frame fetches the same n. Outside a world every fetch is fresh.
    // `version`, when given, gets a number that changes whenever the span's contents do.
    static std::span<const float> Fetch(int n, std::uint64_t* version = nullptr);
    // As Fetch, copied into `out`; false (and `out` left alone) for an n Fetch refuses.
    static bool GetSpectrumData(std::vector<float>& out, int n);
    // The last n captured samples, oldest first; n from 1 to kCaptureFrames, else false.
    static bool GetOutputData(std::vector<float>& out, int n);
    // Frames captured since the device opened; grows in real time while it is open.
    static std::uint64_t FramesCaptured();

    // The magnitudes (as above) of `count2n` samples into count2n / 2 bins. count2n must be even
    // and at least 2 (a power of two is fastest); otherwise `out` is emptied.
    static void SpectrumOf(const float* samples, int count2n, std::vector<float>& out);

    // Transforms run so far (fetches and SpectrumOf), for tests and benchmarks.
    static std::uint64_t Transforms();

    // Test hooks. Feed appends mono samples to the capture as if the device had mixed them;
    // a fixture spectrum, while not empty, is what every fetch returns (cut or zero-padded to
    // n bins) without a transform. The process-state reset clears the fixture.
    static void FeedForTests(const float* samples, int count);
    static void SetFixtureForTests(std::vector<float> magnitudes);

    // The device hooks the capture onto the mixer when it opens and off before it closes.
    static void Attach();
    static void Detach();
};

}  // namespace engine
