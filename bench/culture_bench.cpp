// Culture text: the money label's currency form is made every frame, so its cost is part of
// every garage frame. The same amount again (the usual frame) against a new amount each time.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/Culture.h"

namespace {

void BM_CurrencySameAmount(benchmark::State& state) {
    engine::Culture::Set("pt-BR");
    for (auto _ : state) benchmark::DoNotOptimize(engine::Culture::Currency(36000));
}
BENCHMARK(BM_CurrencySameAmount);

void BM_CurrencyNewAmount(benchmark::State& state) {
    engine::Culture::Set("pt-BR");
    float amount = 0;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Culture::Currency(amount += 35000));
}
BENCHMARK(BM_CurrencyNewAmount);

void BM_GeneralPrice(benchmark::State& state) {
    engine::Culture::Set("de-DE");
    float price = 1500;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Culture::General(price += 0.25f));
}
BENCHMARK(BM_GeneralPrice);

}  // namespace
