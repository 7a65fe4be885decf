// Cost of the end-of-frame preference commit, on a real file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

constexpr int kKeys = 14;  // what the garage writes every frame

// The constructor makes a fresh directory and opens the store inside it, so runs never share a
// database. Key names are built once here, which keeps string building out of the timed loops.
class TempStore {
public:
    TempStore() {
        // mkdtemp overwrites the trailing X characters in place, so this must be a writable array;
        // afterwards it holds the real path.
        char tmpl[] = "/tmp/prefs-bench-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        store_ = PreferenceStore::Open((dir_ / "prefs.db").string());
        for (int i = 0; i < kKeys; ++i) keys_.push_back("garage.car.param" + std::to_string(i));
    }
    ~TempStore() {
        // Members are destroyed only after this body ends, so the store is released by hand before
        // its directory is removed.
        store_.reset();
        // The error_code overload reports a failed removal here instead of throwing out of a
        // destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    PreferenceStore& store() { return *store_; }
    const std::vector<std::string>& keys() const { return keys_; }

private:
    fs::path dir_;
    std::unique_ptr<PreferenceStore> store_;
    std::vector<std::string> keys_;
};

void BM_CommitUnchanged(benchmark::State& state) {
    TempStore t;
    for (int i = 0; i < kKeys; ++i) t.store().SetFloat(t.keys()[i], i * 0.25f);
    t.store().Commit();
    // Taken after the first commit, so the statements that stored the initial values stay out of
    // the counter.
    const auto before = t.store().statementsRun();
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) t.store().SetFloat(t.keys()[i], i * 0.25f);
        benchmark::DoNotOptimize(t.store().Commit());
    }
    // kAvgIterations divides the total by the iteration count: 30 statements over 10 iterations
    // shows as 3.
    state.counters["statements"] =
        benchmark::Counter(static_cast<double>(t.store().statementsRun() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CommitUnchanged);

void BM_Commit14Changed(benchmark::State& state) {
    TempStore t;
    float frame = 0.f;
    const auto before = t.store().statementsRun();
    for (auto _ : state) {
        // Moves every value on from the last round: key 3 is set to 1.75 in the first iteration
        // and 2.75 in the second.
        frame += 1.f;
        for (int i = 0; i < kKeys; ++i) t.store().SetFloat(t.keys()[i], frame + i * 0.25f);
        if (!t.store().Commit()) state.SkipWithError(t.store().lastError().c_str());
    }
    state.counters["statements"] =
        benchmark::Counter(static_cast<double>(t.store().statementsRun() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Commit14Changed)->Unit(benchmark::kMicrosecond);

}  // namespace
