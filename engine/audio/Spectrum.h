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
#include <vector>

namespace engine {

class Spectrum {
public:
    static constexpr int kCaptureFrames = 16384;

    // n magnitudes of the latest output; bin k stands for k * (OutputRate / 2) / n Hz. n is a
    // power of two from 64 to 8192, else it returns false and leaves `out` alone. Silence (all
    // zeros) while no device is open.
    static bool GetSpectrumData(std::vector<float>& out, int n);
    // The last n captured samples, oldest first; n from 1 to kCaptureFrames, else false.
    static bool GetOutputData(std::vector<float>& out, int n);
    // Frames captured since the device opened; grows in real time while it is open.
    static std::uint64_t FramesCaptured();

    // The magnitudes (as above) of `count2n` samples into count2n / 2 bins. count2n must be even
    // and at least 2 (a power of two is fastest); otherwise `out` is emptied.
    static void SpectrumOf(const float* samples, int count2n, std::vector<float>& out);

    // The device hooks the capture onto the mixer when it opens and off before it closes.
    static void Attach();
    static void Detach();
};

}  // namespace engine
