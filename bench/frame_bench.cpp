// The cost of a frame: 10,000 objects, each with one component that updates.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime(); }
};

void BM_Frame10kUpdates(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    for (int i = 0; i < n; ++i) world.CreateObject("O" + std::to_string(i)).AddComponent<Spinner>();
    world.Frame(1.0f / 60);  // Start them all
    for (auto _ : state) world.Frame(1.0f / 60);
    // Seconds of frame time per Update call ("3n" is 3 ns).
    state.counters["sec_per_update"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame10kUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
