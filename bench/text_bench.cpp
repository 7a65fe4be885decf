// Text: rasterising a wrapped label of 1,000 against 10,000 characters (each iteration a new
// text, so nothing comes from the cache), and drawing it again unchanged (from the cache).
// Both should grow linearly with the length; Google Benchmark fits the curve.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/TextRaster.h"

namespace {

std::string Words(std::size_t chars) {
    static const char* kWords[] = {"rebaixado ", "roda ", "aro ",   "suspensão ", "escape ",
                                   "garagem ",   "som ",  "porta ", "capô ",      "farol "};
    std::string s;
    for (std::size_t i = 0; s.size() < chars; ++i) s += kWords[i % 10];
    s.resize(chars);
    return s;
}

// A label the width of a 1280-pixel screen, as tall as a texture may be.
void BM_WrapLabel(benchmark::State& state) {
    const std::string text = Words(static_cast<std::size_t>(state.range(0)));
    if (engine::TextRaster::FontPath().empty()) return state.SkipWithError("no font");
    std::size_t n = 0;
    int height = 0;
    for (auto _ : state) {
        const auto img = engine::TextRaster::Get(std::to_string(n++) + text, 16, 1280, 4096);
        height = img->height;
        benchmark::DoNotOptimize(img->rgba.data());
    }
    state.counters["image_height"] = height;
    state.SetComplexityN(state.range(0));
    engine::TextRaster::Shutdown();
}
BENCHMARK(BM_WrapLabel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_RedrawUnchangedLabel(benchmark::State& state) {
    const std::string text = Words(static_cast<std::size_t>(state.range(0)));
    if (engine::TextRaster::FontPath().empty()) return state.SkipWithError("no font");
    engine::TextRaster::Get(text, 16, 1280, 4096);
    for (auto _ : state) benchmark::DoNotOptimize(engine::TextRaster::Get(text, 16, 1280, 4096));
    state.SetComplexityN(state.range(0));
    engine::TextRaster::Shutdown();
}
BENCHMARK(BM_RedrawUnchangedLabel)->Arg(1000)->Arg(10000)->Complexity();

}  // namespace
