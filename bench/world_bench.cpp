// The cost of mass destroys and of the fixed step. Each destroy figure is for one whole end of
// frame; compare the 10,000 and 1,000 rows: a linear world stays near 10x.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"

namespace {

class Idle : public engine::Component {};

class Stepper : public engine::Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// N children of one parent, all destroyed in the same frame.
void BM_DestroyChildrenOfOneParent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    engine::Object& parent = world.CreateObject("Parent");
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i)
            world.CreateObject("C" + std::to_string(i), &parent).AddComponent<Idle>();
        world.Frame(1.0f / 60);  // Start them, so the destroy frame does only the destroys
        for (engine::Object* c : parent.children()) world.Destroy(*c);
        state.ResumeTiming();
        world.Frame(1.0f / 60);
    }
    state.counters["children_left"] = static_cast<double>(parent.children().size());
}
BENCHMARK(BM_DestroyChildrenOfOneParent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Makes N objects in its Update and destroys them at once: they never start.
class Churn : public engine::Component {
public:
    int n = 0;
    void Update() override {
        engine::World& world = engine::World::current();
        for (int i = 0; i < n; ++i) {
            engine::Object& o = world.CreateObject("O" + std::to_string(i));
            o.AddComponent<Idle>();
            world.Destroy(o);
        }
    }
};

// N objects created and destroyed within one frame.
void BM_CreateAndDestroyInOneFrame(benchmark::State& state) {
    engine::World world;
    world.CreateObject("Churn").AddComponent<Churn>().n = static_cast<int>(state.range(0));
    world.Frame(1.0f / 60);  // Start the churner
    for (auto _ : state) world.Frame(1.0f / 60);
}
BENCHMARK(BM_CreateAndDestroyInOneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One fixed step in a scene of 10,000 components of which 2 have FixedUpdate.
void BM_FixedStepTwoUpdatersIn10k(benchmark::State& state) {
    engine::World world;
    world.time().fixedDeltaTime = 0.02f;
    for (int i = 0; i < 10000; ++i)
        world.CreateObject("O" + std::to_string(i)).AddComponent<Idle>();
    world.CreateObject("A").AddComponent<Stepper>();
    world.CreateObject("B").AddComponent<Stepper>();
    world.Frame(0);                           // Start them
    for (auto _ : state) world.Frame(0.02f);  // exactly one fixed step a frame
}
BENCHMARK(BM_FixedStepTwoUpdatersIn10k)->Unit(benchmark::kMicrosecond);

}  // namespace
