// Scene files: parse + check of generated scenes at two sizes, so the 10,000 / 1,000 ratio
// shows whether the reader stays linear (about 10) or not (about 100), and the parse of the
// shipped first scene.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Assets.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneLibrary.h"
#include "game/Register.h"

namespace {

std::string Source() {
    return SLAMMED_SOURCE_DIR;
}

void Setup() {
    engine::AudioLibrary::SetDirs({Source() + "/assets/audio"});
    engine::RegisterEngineTypes();
    slammed::RegisterGameTypes();
}

// Groups of three objects (a root, a child, a grandchild), one value a line, each with a
// component whose fields reference the others, the way the shipped scenes are written.
std::string ObjectsScene(int n) {
    std::string s = "{\"objects\": [\n";
    for (int i = 0; i < n / 3; ++i) {
        const std::string g = "G" + std::to_string(i);
        if (i) s += ",\n";
        s += "  {\"name\": \"" + g + "\",\n   \"position\": [1, 2, 3],\n";
        s += "   \"components\": [{\"type\": \"SpawnCar\", \"fields\": {\n";
        s += "     \"PositionPrefab\": \"@" + g + "/A/B\",\n     \"RotationY\": 90}}],\n";
        s += "   \"children\": [{\"name\": \"A\", \"children\": [\n";
        s += "     {\"name\": \"B\", \"components\": [{\"type\": \"Text\", \"fields\": {\n";
        s += "       \"text\": \"label\",\n       \"color\": [1, 0.5, 0, 1]}}]}]}]}";
    }
    return s + "\n]}\n";
}

// One parent with n children.
std::string SiblingsScene(int n) {
    std::string s = "{\"objects\": [{\"name\": \"Parent\", \"children\": [\n";
    for (int i = 0; i < n; ++i)
        s += std::string(i ? ",\n" : "") + "  {\"name\": \"C" + std::to_string(i) + "\"}";
    return s + "\n]}]}\n";
}

void ParseAndCheck(benchmark::State& state, const std::string& text) {
    engine::SceneLibrary lib({}, {Source() + "/assets/templates"});
    auto templates = [&](const std::string& name) { return lib.FindTemplate(name); };
    for (auto _ : state) {
        engine::ParsedJson json = engine::ParseJson("bench.json", text);
        auto roots = engine::CheckScene(json, templates);
        benchmark::DoNotOptimize(roots.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void BM_ParseCheckObjects(benchmark::State& state) {
    Setup();
    ParseAndCheck(state, ObjectsScene(int(state.range(0))));
}
BENCHMARK(BM_ParseCheckObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParseCheckSiblings(benchmark::State& state) {
    Setup();
    ParseAndCheck(state, SiblingsScene(int(state.range(0))));
}
BENCHMARK(BM_ParseCheckSiblings)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParseStartScene(benchmark::State& state) {
    std::string error;
    const auto text = engine::ReadAsset(Source() + "/assets/scenes/Start.json", &error);
    if (!text) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        engine::ParsedJson json = engine::ParseJson("Start.json", *text);
        benchmark::DoNotOptimize(json.root.size());
    }
}
BENCHMARK(BM_ParseStartScene)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// The parse alone, for telling the reader's cost from the checker's.
void BM_ParseObjects(benchmark::State& state) {
    const std::string text = ObjectsScene(int(state.range(0)));
    for (auto _ : state) {
        engine::ParsedJson json = engine::ParseJson("bench.json", text);
        benchmark::DoNotOptimize(json.root.size());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// The check alone, on a file parsed once.
void BM_CheckObjects(benchmark::State& state) {
    Setup();
    const engine::ParsedJson json =
        engine::ParseJson("bench.json", ObjectsScene(int(state.range(0))));
    engine::SceneLibrary lib({}, {Source() + "/assets/templates"});
    auto templates = [&](const std::string& name) { return lib.FindTemplate(name); };
    for (auto _ : state) {
        auto roots = engine::CheckScene(json, templates);
        benchmark::DoNotOptimize(roots.data());
    }
}
BENCHMARK(BM_CheckObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
