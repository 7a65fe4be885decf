#include "engine/audio/Spectrum.h"

#include <SDL_mixer.h>
#include <kiss_fftr.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/StaticState.h"
#include "engine/core/World.h"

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

std::uint64_t g_transforms = 0;  // main thread and SpectrumOf's callers, under g_fftMutex

// The transform of 2n samples into n magnitudes; `bins` holds n + 1 values. The caller holds
// g_fftMutex.
void RunTransform(kiss_fftr_state* cfg, const float* samples, int n, kiss_fft_cpx* bins,
                  float* out) {
    kiss_fftr(cfg, samples, bins);
    ++g_transforms;
    // A sine of amplitude A on bin k gives |X_k| = A * n; a constant A gives |X_0| = 2 A n.
    // Audio is bounded (|X_k| at most 2n per unit of amplitude), so the plain root is safe and
    // several times cheaper than hypot.
    const float scale = 1.0f / static_cast<float>(n);
    for (int k = 0; k < n; ++k)
        out[k] = std::sqrt(bins[k].r * bins[k].r + bins[k].i * bins[k].i) * scale;
    out[0] /= 2;
}

// Which frame a fetch belongs to: a world and its frame number. Outside a world there is none.
struct FrameKey {
    const World* world = nullptr;
    long long frame = -1;
    bool operator==(const FrameKey&) const = default;
};

FrameKey CurrentFrame() {
    if (!World::exists()) return {};
    return {&World::current(), World::current().time().frameCount};
}

// One bin count's spectrum of the frame it was made in, with its own scratch space, so that a
// frame's fetches allocate nothing once each n has been seen.
struct Cached {
    FrameKey frame;
    std::uint64_t version = 0;
    std::unique_ptr<kiss_fftr_state, FreeConfig> cfg;
    std::vector<float> samples;  // 2n
    std::vector<kiss_fft_cpx> bins;
    std::vector<float> magnitudes;  // n
};

// Indexed by log2(n): 64 to 8192.
constexpr int kMinLog = 6, kMaxLog = 13;
std::array<Cached, kMaxLog - kMinLog + 1> g_cache;
// The capture position (frames captured) the current frame reads up to.
FrameKey g_snapshotFrame;
std::uint64_t g_snapshotEnd = 0;
std::vector<float> g_fixture;
std::uint64_t g_versions = 0;

int Log2(int n) {
    int log = 0;
    while ((1 << log) < n) ++log;
    return log;
}

// The 2n samples the listener heard up to this frame's snapshot, oldest first: the first fetch
// of a frame fixes the end, later ones of other sizes read up to the same point while it is
// still in the ring.
void CopySnapshot(const FrameKey& frame, float* out, std::size_t count) {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    if (frame.world == nullptr || !(frame == g_snapshotFrame) || g_snapshotEnd > c.frames) {
        g_snapshotFrame = frame;
        g_snapshotEnd = c.frames;
    }
    const std::uint64_t behind = c.frames - g_snapshotEnd;
    if (behind + count > kRing) {
        CopyLatest(c, out, count);
        return;
    }
    const std::size_t from =
        (c.next + 2 * kRing - static_cast<std::size_t>(behind) - count) % kRing;
    const std::size_t first = std::min(count, kRing - from);  // up to the ring's end, then on
    std::copy_n(c.ring.begin() + static_cast<std::ptrdiff_t>(from), first, out);
    std::copy_n(c.ring.begin(), count - first, out + first);
}

void ResetSpectrumState() {
    g_fixture.clear();
    for (Cached& c : g_cache) c.frame = {};
    g_snapshotFrame = {};
}

}  // namespace

void Spectrum::SpectrumOf(const float* samples, int count2n, std::vector<float>& out) {
    out.clear();
    if (count2n < 2 || count2n % 2 != 0) return;
    const int n = count2n / 2;
    std::vector<kiss_fft_cpx> bins(static_cast<std::size_t>(n) + 1);
    out.resize(static_cast<std::size_t>(n));
    std::lock_guard lock(g_fftMutex);
    auto& cfg = g_configs[count2n];
    if (!cfg) cfg.reset(kiss_fftr_alloc(count2n, 0, nullptr, nullptr));
    if (!cfg) {
        out.clear();
        return;
    }
    RunTransform(cfg.get(), samples, n, bins.data(), out.data());
}

std::span<const float> Spectrum::Fetch(int n, std::uint64_t* version) {
    if (n < 64 || n > 8192 || !IsPowerOfTwo(n)) return {};
    Cached& entry = g_cache[static_cast<std::size_t>(Log2(n) - kMinLog)];
    const FrameKey frame = CurrentFrame();
    if (frame.world != nullptr && entry.frame == frame) {
        if (version) *version = entry.version;
        return entry.magnitudes;
    }
    const auto size = static_cast<std::size_t>(n);
    entry.version = ++g_versions;
    if (version) *version = entry.version;
    if (!g_fixture.empty()) {
        entry.magnitudes.assign(size, 0.0f);
        std::copy_n(g_fixture.begin(), std::min(size, g_fixture.size()), entry.magnitudes.begin());
        entry.frame = frame;
        return entry.magnitudes;
    }
    if (!entry.cfg) {
        entry.cfg.reset(kiss_fftr_alloc(2 * n, 0, nullptr, nullptr));
        if (!entry.cfg) return {};
        entry.samples.resize(2 * size);
        entry.bins.resize(size + 1);
        entry.magnitudes.resize(size);
    }
    CopySnapshot(frame, entry.samples.data(), entry.samples.size());
    {
        std::lock_guard lock(g_fftMutex);
        RunTransform(entry.cfg.get(), entry.samples.data(), n, entry.bins.data(),
                     entry.magnitudes.data());
    }
    entry.frame = frame;
    return entry.magnitudes;
}

bool Spectrum::GetSpectrumData(std::vector<float>& out, int n) {
    const std::span<const float> bins = Fetch(n);
    if (bins.empty()) return false;
    out.assign(bins.begin(), bins.end());
    return true;
}

std::uint64_t Spectrum::Transforms() {
    std::lock_guard lock(g_fftMutex);
    return g_transforms;
}

void Spectrum::FeedForTests(const float* samples, int count) {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    for (int i = 0; i < count; ++i) {
        c.ring[c.next] = samples[i];
        c.next = (c.next + 1) % kRing;
    }
    c.frames += static_cast<std::uint64_t>(std::max(count, 0));
}

void Spectrum::SetFixtureForTests(std::vector<float> magnitudes) {
    static const bool registered = [] {
        StaticState::Register("Spectrum", {}, ResetSpectrumState);
        return true;
    }();
    (void)registered;
    g_fixture = std::move(magnitudes);
    for (Cached& c : g_cache) c.frame = {};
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
    for (Cached& entry : g_cache) entry.frame = {};
    g_snapshotFrame = {};
    Mix_SetPostMix(PostMix, nullptr);
}

void Spectrum::Detach() {
    Mix_SetPostMix(nullptr, nullptr);
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    c.clear();
}

}  // namespace engine
