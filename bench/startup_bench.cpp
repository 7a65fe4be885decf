// Headless start-up to the first frame: the whole process (exec, store, first scene, one
// frame), and the same work inside one process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/Game.h"
#include "engine/scene/EngineTypes.h"
#include "game/Register.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// The directory is created on the first call and the same path is returned afterwards, so both
// benchmarks and all their iterations share it. The process id keeps two bench processes apart.
fs::path DataDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("slammed-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void BM_ProcessToFirstFrame(benchmark::State& state) {
    const std::string data = DataDir().string();
    std::vector<std::string> args = {SLAMMED_BINARY, "--headless", "--frames", "1",
                                     "--data-dir",   data};
    // These pointers lead into the strings of args, which must stay alive and unmodified while
    // argv is in use. posix_spawn finds the end of the list by the closing null.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid;
        // posix_spawn returns an error number directly, and takes argv[0] as a path without
        // searching PATH.
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal has no exit status, so WIFEXITED is tested before WEXITSTATUS
        // is read.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game failed");
            return;
        }
    }
}
// The work happens in the child, so this process's own CPU time would miss it; wall time covers
// it.
BENCHMARK(BM_ProcessToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InProcessToFirstFrame(benchmark::State& state) {
    engine::RegisterEngineTypes();
    slammed::RegisterGameTypes();
    app::Options o;
    o.headless = true;
    o.dataDir = DataDir().string();
    for (auto _ : state) {
        // A new Game each iteration; its destruction at the end of the body is timed too, while
        // type registration above is not.
        app::Game game(o);
        if (game.Start() != 0) {
            state.SkipWithError("start failed");
            return;
        }
        game.Frame();
    }
}
BENCHMARK(BM_InProcessToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
