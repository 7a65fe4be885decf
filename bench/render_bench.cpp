// Rendering on SDL's offscreen driver (Mesa's software rasteriser here): draw calls of each
// shipped scene, and the cost of a garage frame against an empty one (clear and swap).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "app/Game.h"
#include "app/Graphics.h"
#include "engine/core/World.h"
#include "engine/render/Quality.h"
#include "engine/scene/EngineTypes.h"
#include "game/Register.h"

namespace {
namespace fs = std::filesystem;
constexpr int kW = 1280, kH = 720;

// Kept to the end of the process: GL objects must not be freed after the context is gone.
app::Graphics& Gfx() {
    static app::Graphics* gfx = [] {
        auto* g = new app::Graphics;
        std::string error;
        g->InitOffscreen(kW, kH, &error);
        return g;
    }();
    return *gfx;
}

app::Options SceneOptions(const std::string& scene) {
    engine::RegisterEngineTypes();
    slammed::RegisterGameTypes();
    app::Options o;
    o.headless = true;
    o.scene = scene;
    o.dataDir = (fs::temp_directory_path() / ("slammed-render-bench-" + std::to_string(::getpid())))
                    .string();
    return o;
}

void BM_SceneDrawCalls(benchmark::State& state, const char* scene) {
    app::Graphics& gfx = Gfx();
    if (!gfx.ready()) return state.SkipWithError("no GL context");
    app::Game game(SceneOptions(scene));
    if (game.Start() != 0) return state.SkipWithError("scene did not load");
    game.Frame();  // everything started, the car spawned; the loading screen still loading
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        gfx.Render(game.world(), game.ui(), kW, kH);
        gfx.PresentOffscreen();
        gfx.Finish();
    }
    state.counters["draw_calls"] = gfx.drawCalls();
}
// At the default quality level (Medium).
BENCHMARK_CAPTURE(BM_SceneDrawCalls, Start, "Start")->Unit(benchmark::kMillisecond)->Arg(1);
BENCHMARK_CAPTURE(BM_SceneDrawCalls, Loading, "Loading")->Unit(benchmark::kMillisecond)->Arg(1);
BENCHMARK_CAPTURE(BM_SceneDrawCalls, Garage, "Garage")->Unit(benchmark::kMillisecond)->Arg(1);

// Both measured in the same run, alternating, so the ratio holds on any machine.
void BM_GarageFrameOverEmptyFrame(benchmark::State& state) {
    app::Graphics& gfx = Gfx();
    if (!gfx.ready()) return state.SkipWithError("no GL context");
    app::Game game(SceneOptions("Garage"));
    if (game.Start() != 0) return state.SkipWithError("scene did not load");
    for (int i = 0; i < 3; ++i) game.Frame();
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double emptyS = 0, garageS = 0;
    long frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        gfx.RenderEmpty(kW, kH);  // nothing but the clear, then the swap
        gfx.PresentOffscreen();
        gfx.Finish();  // the rasteriser works behind the calls: time what it did
        auto t1 = Clock::now();
        game.Frame();
        gfx.Render(game.world(), game.ui(), kW, kH);
        gfx.PresentOffscreen();
        gfx.Finish();
        auto t2 = Clock::now();
        emptyS += std::chrono::duration<double>(t1 - t0).count();
        garageS += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
    }
    state.counters["empty_ms"] = 1000 * emptyS / frames;
    state.counters["garage_ms"] = 1000 * garageS / frames;
    state.counters["ratio"] = garageS / emptyS;
}
// By quality level: 0 Low, 1 Medium (the default), 2 High.
BENCHMARK(BM_GarageFrameOverEmptyFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->DenseRange(0, 2);

}  // namespace
