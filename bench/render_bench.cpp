// Rendering on Mesa's software rasteriser here: draw calls of each shipped scene, the cost of
// a garage frame against an empty one (clear and swap), and, in a real window (an X display,
// Xvfb under `make bench`), the garage and show frames beside a frame with only a camera.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/Game.h"
#include "app/Graphics.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/GlContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/EngineTypes.h"
#include "engine/ui/UiSystem.h"
#include "game/Register.h"

namespace {
namespace fs = std::filesystem;
constexpr int kW = 1280, kH = 720;

// One GL context for every benchmark in the process: programs, meshes and textures are kept
// in caches that outlive a scene, so a second context would see names it does not know.
// A real window when there is a display, else SDL's offscreen driver.
struct BenchGl {
    app::Graphics gfx;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string error;

    void Present() {
        if (window)
            SDL_GL_SwapWindow(window);
        else
            gfx.PresentOffscreen();
    }
};

// Kept to the end of the process: GL objects must not be freed after the context is gone.
BenchGl& Gl() {
    static BenchGl* gl = [] {
        auto* b = new BenchGl;
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const bool offscreen = driver && std::string(driver) == "offscreen";
        if (!offscreen && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) &&
            SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            b->window =
                engine::CreateGlWindow("slammed bench", kW, kH, true, &b->context, &b->error);
            if (b->window) {
                SDL_GL_SetSwapInterval(0);  // swap as fast as it draws, never waiting for a display
                b->gfx.Init(&b->error);
            }
            return b;
        }
        b->gfx.InitOffscreen(kW, kH, &b->error);
        return b;
    }();
    return *gl;
}

app::Graphics& Gfx() {
    return Gl().gfx;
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
        Gl().Present();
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
        Gl().Present();
        gfx.Finish();  // the rasteriser works behind the calls: time what it did
        auto t1 = Clock::now();
        game.Frame();
        gfx.Render(game.world(), game.ui(), kW, kH);
        Gl().Present();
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

// The real window path: buffer swap to buffer swap, the scene's frame beside a frame of a
// world with only a sky camera at the same preset, alternating in one run. Wall time and the
// process's CPU time over all its threads (the rasteriser's too), which stays steadier when
// the machine is loaded.

// For a top camera without its own colour grading, a full-screen pass of the same shape.
class StandInEffect : public engine::Component {
public:
    void OnRenderImage(engine::RenderTexture& src, engine::RenderTexture& dst) override {
        engine::Graphics::Blit(src, dst, *engine::Materials::Find("Hidden/Blit"));
    }
};

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Times {
    double wall = 0, cpu = 0;
};

// `frames` frames of `draw`, each from the end of one swap to the end of the next.
template <class Draw>
Times TimeFrames(BenchGl& gl, int frames, Draw draw) {
    for (int i = 0; i < 5; ++i) {  // warm: variants built, targets made
        draw();
        gl.Present();
    }
    using Clock = std::chrono::steady_clock;
    const auto w0 = Clock::now();
    const double c0 = CpuSeconds();
    for (int i = 0; i < frames; ++i) {
        draw();
        gl.Present();
    }
    return {std::chrono::duration<double>(Clock::now() - w0).count() / frames,
            (CpuSeconds() - c0) / frames};
}

// One world at a time: the camera-only world first, then the scene, in rounds so that a
// change in the machine's load falls on both.
void WindowFrames(benchmark::State& state, const char* scene, bool withEffect) {
    BenchGl& gl = Gl();
    if (!gl.window)
        return state.SkipWithError("no display for a window: run under xvfb-run (make bench does)");
    if (!gl.gfx.ready()) return state.SkipWithError(gl.error.c_str());
    constexpr int kFrames = 40;
    Times cam, shown;
    int drawCalls = 0;
    long rounds = 0;
    for (auto _ : state) {
        {
            engine::World cameraOnly;
            cameraOnly.CreateObject("Camera").AddComponent<engine::Camera>();
            engine::UiSystem noUi;
            engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
            const Times t =
                TimeFrames(gl, kFrames, [&] { gl.gfx.Render(cameraOnly, noUi, kW, kH); });
            cam.wall += t.wall;
            cam.cpu += t.cpu;
        }
        app::Game game(SceneOptions(scene));
        game.render = [&](engine::World& w) { gl.gfx.Render(w, game.ui(), kW, kH); };
        game.SetViewport(kW, kH);
        if (game.Start() != 0) return state.SkipWithError("scene did not load");
        for (int i = 0; i < 3; ++i) game.Frame();
        if (withEffect) {
            engine::Camera* top = nullptr;
            for (engine::Camera* c : engine::Camera::Enabled())
                if (!top || c->depth > top->depth) top = c;
            if (!top) return state.SkipWithError("the scene has no camera");
            if (!top->object().GetComponentByType("Efeito"))
                top->object().AddComponent<StandInEffect>();
        }
        engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
        const Times t = TimeFrames(gl, kFrames, [&] { game.Frame(); });
        shown.wall += t.wall;
        shown.cpu += t.cpu;
        drawCalls = gl.gfx.drawCalls();
        ++rounds;
    }
    state.counters["camera_ms"] = 1000 * cam.wall / rounds;
    state.counters["scene_ms"] = 1000 * shown.wall / rounds;
    state.counters["wall_ratio"] = shown.wall / cam.wall;
    state.counters["camera_cpu_ms"] = 1000 * cam.cpu / rounds;
    state.counters["scene_cpu_ms"] = 1000 * shown.cpu / rounds;
    state.counters["cpu_ratio"] = shown.cpu / cam.cpu;
    state.counters["draw_calls"] = drawCalls;
}
// Goals: the garage at most 2.5 times the camera-only frame at Medium (1) and 1.5 times at
// Low (0); the show scene with its effect at most 3 times at Medium.
BENCHMARK_CAPTURE(WindowFrames, Garage, "Garage", false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->DenseRange(0, 2);
BENCHMARK_CAPTURE(WindowFrames, ExibicaoWithEffect, "Exibicao", true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(1);

}  // namespace
