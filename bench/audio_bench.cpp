// The speaker pulse's frame on a playing spectrum (the bassline on the dummy driver), beside
// the frame with only the transform it needs and the empty frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Music.h"
#include "engine/audio/Spectrum.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "presentation/AudioSourceGetSpectrumDataExample.h"

namespace {

using engine::Spectrum;

// The music mixes in real time: wait until a full spectrum of it has been heard.
bool StartMusic() {
    // Set before Open, since SDL reads the variable when audio starts; the 1 replaces a value
    // already set, so no sound card is needed.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!engine::AudioDevice::Open(false)) return false;
    engine::AudioLibrary::SetDirs({std::string(SLAMMED_SOURCE_DIR) + "/assets/audio"});
    if (!engine::Music::Play("music/bassline", true)) return false;
    // Counted from the present total, so a later benchmark waits for its own music instead of
    // passing on frames captured earlier.
    const auto until = Spectrum::FramesCaptured() + Spectrum::kCaptureFrames;
    while (Spectrum::FramesCaptured() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

// Pairs with StartMusic in each run: Google Benchmark may call a function several times while it
// picks an iteration count, and each call opens the device anew.
void StopMusic() {
    engine::AudioDevice::Close();
}

// Call it after the timed loop, when the iteration count is final. 500 transforms over 1000 frames
// give 0.5.
void Report(benchmark::State& state, std::uint64_t transforms) {
    state.counters["transforms_per_frame"] =
        static_cast<double>(transforms) / static_cast<double>(state.iterations());
}

void BM_EmptyFrame(benchmark::State& state) {
    engine::World world;
    for (auto _ : state) world.Frame(1.0f / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameWithOneSpectrumFetch(benchmark::State& state) {
    if (!StartMusic()) {
        state.SkipWithError("no audio output");
        return;
    }
    engine::World world;
    // Read after StartMusic, so only transforms from here on are counted.
    const auto before = Spectrum::Transforms();
    for (auto _ : state) {
        world.Frame(1.0f / 60);
        benchmark::DoNotOptimize(Spectrum::Fetch(1024).data());
    }
    Report(state, Spectrum::Transforms() - before);
    StopMusic();
}
BENCHMARK(BM_FrameWithOneSpectrumFetch)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTheSpeaker(benchmark::State& state) {
    if (!StartMusic()) {
        state.SkipWithError("no audio output");
        return;
    }
    engine::World world;
    engine::Object& box = world.CreateObject("Caixa");
    engine::Object& cone = world.CreateObject("Cone", &box);
    auto& led = world.CreateObject("Led", &box).AddComponent<engine::Light>();
    auto& speaker =
        world.CreateObject("Pulse").AddComponent<slammed::AudioSourceGetSpectrumDataExample>();
    speaker.speaker = &cone.transform();
    speaker.Led = &led;
    speaker.VelocityLed = 60;
    // One untimed frame first, so the component's start-up work stays out of both the timing and
    // the transform count.
    world.Frame(1.0f / 60);
    const auto before = Spectrum::Transforms();
    float loudest = 0;
    for (auto _ : state) {
        world.Frame(1.0f / 60);
        loudest = std::max(loudest, speaker.volume);
    }
    Report(state, Spectrum::Transforms() - before);
    // Shows whether the pulse had music to react to: 0 would mean the volume never rose above zero
    // in the timed frames.
    state.counters["loudest_volume"] = loudest;
    StopMusic();
}
BENCHMARK(BM_FrameWithTheSpeaker)->Unit(benchmark::kMicrosecond);

}  // namespace
