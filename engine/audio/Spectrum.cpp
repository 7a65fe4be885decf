#include "engine/audio/Spectrum.h"

#include <SDL_mixer.h>
#include <kiss_fftr.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace engine {
namespace {

constexpr std::size_t kRing = Spectrum::kCaptureFrames;

// Written by the audio thread after every mix, read by the game.
struct Capture {
    std::mutex mutex;
    std::array<float, kRing> ring{};
    std::size_t next = 0;  // where the next frame goes
    std::uint64_t frames = 0;
    int channels = 2;

    void clear() {
        ring.fill(0);
        next = 0;
        frames = 0;
    }
};

// Never destroyed: the audio thread may still run while statics are torn down.
Capture& TheCapture() {
    static auto* capture = new Capture;
    return *capture;
}

void PostMix(void*, Uint8* stream, int bytes) {
    Capture& c = TheCapture();
    const auto* samples = reinterpret_cast<const float*>(stream);
    std::lock_guard lock(c.mutex);
    const int frames = bytes / static_cast<int>(sizeof(float) * c.channels);
    for (int i = 0; i < frames; ++i) {
        c.ring[c.next] = samples[static_cast<std::size_t>(i) * c.channels];
        c.next = (c.next + 1) % kRing;
    }
    c.frames += static_cast<std::uint64_t>(frames);
}

// The last n captured samples, oldest first; the caller holds the lock.
void CopyLatest(const Capture& c, float* out, std::size_t n) {
    std::size_t from = (c.next + kRing - n) % kRing;
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = c.ring[from];
        from = (from + 1) % kRing;
    }
}

struct FreeConfig {
    void operator()(kiss_fftr_state* cfg) const { kiss_fftr_free(cfg); }
};

// kiss_fftr keeps scratch space in its config, so a config serves one call at a time.
std::mutex g_fftMutex;
std::map<int, std::unique_ptr<kiss_fftr_state, FreeConfig>> g_configs;

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

}  // namespace

void Spectrum::SpectrumOf(const float* samples, int count2n, std::vector<float>& out) {
    out.clear();
    if (count2n < 2 || count2n % 2 != 0) return;
    const int n = count2n / 2;
    std::vector<kiss_fft_cpx> bins(static_cast<std::size_t>(n) + 1);
    {
        std::lock_guard lock(g_fftMutex);
        auto& cfg = g_configs[count2n];
        if (!cfg) cfg.reset(kiss_fftr_alloc(count2n, 0, nullptr, nullptr));
        if (!cfg) return;
        kiss_fftr(cfg.get(), samples, bins.data());
    }
    // A sine of amplitude A on bin k gives |X_k| = A * n; a constant A gives |X_0| = 2 A n.
    out.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) out[k] = std::hypot(bins[k].r, bins[k].i) / static_cast<float>(n);
    out[0] /= 2;
}

bool Spectrum::GetSpectrumData(std::vector<float>& out, int n) {
    if (n < 64 || n > 8192 || !IsPowerOfTwo(n)) return false;
    std::vector<float> samples(static_cast<std::size_t>(2 * n));
    {
        Capture& c = TheCapture();
        std::lock_guard lock(c.mutex);
        CopyLatest(c, samples.data(), samples.size());
    }
    SpectrumOf(samples.data(), 2 * n, out);
    return true;
}

bool Spectrum::GetOutputData(std::vector<float>& out, int n) {
    if (n < 1 || n > kCaptureFrames) return false;
    out.resize(static_cast<std::size_t>(n));
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    CopyLatest(c, out.data(), out.size());
    return true;
}

std::uint64_t Spectrum::FramesCaptured() {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    return c.frames;
}

void Spectrum::Attach() {
    int channels = 0;
    Mix_QuerySpec(nullptr, nullptr, &channels);
    {
        Capture& c = TheCapture();
        std::lock_guard lock(c.mutex);
        c.clear();
        c.channels = channels > 0 ? channels : 1;
    }
    Mix_SetPostMix(PostMix, nullptr);
}

void Spectrum::Detach() {
    Mix_SetPostMix(nullptr, nullptr);
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    c.clear();
}

}  // namespace engine
