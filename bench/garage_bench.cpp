// The shipped garage: one frame of its refresh (the shop over fourteen cars, the money label,
// the wheel selector over 60 wheels, the sound-box selector) beside an empty frame, render
// off; the physics step of the car on show at rest; and the statements a frame in which
// nothing changed runs against the preference store (none).
#include <benchmark/benchmark.h>

#include "bench/ShippedGame.h"
#include "engine/core/World.h"
#include "engine/render/NullRenderer.h"

namespace {

class Garage : public bench::ShippedGame {
public:
    explicit Garage(bool garage = true) : ShippedGame(garage ? "Garage" : "") {}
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
