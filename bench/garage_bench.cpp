// The shipped garage: one frame of its refresh (the shop over fourteen cars, the money label,
// the wheel selector over 60 wheels, the sound-box selector) beside an empty frame, render
// off; the physics step of the car on show at rest; and the statements a frame in which
// nothing changed runs against the preference store (none).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/SceneLibrary.h"
#include "game/Register.h"

namespace {

namespace fs = std::filesystem;

// The menu's data object, then the garage, settled, on a store in a file as the game has it.
class Garage {
public:
    explicit Garage(bool garage = true) {
        const std::string src = SLAMMED_SOURCE_DIR;
        char tmpl[] = "/tmp/garage-bench-XXXXXX";
        dir_ = mkdtemp(tmpl) ? tmpl : "/tmp";
        engine::AudioLibrary::SetDirs({src + "/assets/audio"});
        engine::RegisterEngineTypes();
        slammed::RegisterGameTypes();
        engine::StaticState::ResetAll();
        prefs_ = engine::PreferenceStore::Open((dir_ / "prefs.db").string());
        engine::PreferenceStore::SetCurrent(prefs_.get());
        library_ = std::make_unique<engine::SceneLibrary>(
            std::vector<std::string>{src + "/assets/scenes"},
            std::vector<std::string>{src + "/assets/templates"});
        world_ = std::make_unique<engine::World>();
        physics_ = &engine::PhysicsWorld::Install(*world_);
        world_->SetSceneProvider(library_.get());
        world_->SetRenderer(engine::NullRender);
        world_->AddEndOfFrameHook([this] { prefs_->Commit(); });
        if (!world_->LoadFirstScene("Start").empty()) throw std::runtime_error("no Start scene");
        Frames(2);
        if (garage) {
            world_->LoadScene("Garage");
            Frames(180);  // three seconds: the car has settled on its springs
        }
    }
    ~Garage() {
        world_.reset();
        engine::PreferenceStore::SetCurrent(nullptr);
        prefs_.reset();
        engine::StaticState::ResetAll();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(1.0f / 60);
    }
    engine::World& world() { return *world_; }
    engine::PhysicsWorld& physics() { return *physics_; }
    engine::PreferenceStore& prefs() { return *prefs_; }

private:
    fs::path dir_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<engine::SceneLibrary> library_;
    std::unique_ptr<engine::World> world_;
    engine::PhysicsWorld* physics_ = nullptr;
};

// Without physics, so that the frame is the components' refresh and the store's commit.
void BM_GarageFrame(benchmark::State& state) {
    Garage g;
    g.world().SetPhysicsStep([](float) {});
    for (auto _ : state) g.world().Frame(1.0f / 60);
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    engine::World world;
    world.SetRenderer(engine::NullRender);
    for (auto _ : state) world.Frame(1.0f / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_GaragePhysicsStepCarAtRest(benchmark::State& state) {
    Garage g;
    for (auto _ : state) g.physics().Step(0.02f);
}
BENCHMARK(BM_GaragePhysicsStepCarAtRest)->Unit(benchmark::kMicrosecond);

// Every frame the shop writes its fourteen keys and the money label its own, all unchanged.
void BM_GarageFrameStatements(benchmark::State& state) {
    Garage g;
    const auto before = g.prefs().statementsRun();
    for (auto _ : state) g.world().Frame(1.0f / 60);
    state.counters["statements"] =
        benchmark::Counter(static_cast<double>(g.prefs().statementsRun() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GarageFrameStatements)->Unit(benchmark::kMicrosecond);

}  // namespace
