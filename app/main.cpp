// slammed: the command line, then a headless run (the window comes with the platform layer).
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Game.h"
#include "app/Harness.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/net/OpenUrl.h"
#include "engine/scene/EngineTypes.h"
#include "game/Register.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    if (auto rc = app::ParseOptions(argc, argv, options)) return *rc;
    if (!options.headless) {
        std::fprintf(stderr,
                     "slammed: this build has no window yet; run it with --headless "
                     "(see README.md)\n");
        return 1;
    }
    engine::DevLog::SetEcho(options.devLog);
    engine::RegisterEngineTypes();
    slammed::RegisterGameTypes();
    // No browser in a headless run: the address goes to the development log instead.
    engine::SetUrlOpener([](const std::string& url) {
        engine::Log("open in browser: " + url);
        return true;
    });

    app::Game game(options);
    if (int rc = game.Start(); rc != 0) return rc;

    if (!options.script.empty()) {
        app::Harness harness(game, std::cout, std::cerr);
        if (options.script == "-") return harness.Run(std::cin, "-");
        std::ifstream in(options.script);
        if (!in) {
            std::fprintf(stderr, "slammed: cannot read script %s\n", options.script.c_str());
            return 2;
        }
        return harness.Run(in, options.script);
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    for (long long n = 0; !g_stop && (options.frames < 0 || n < options.frames); ++n) game.Frame();
    return 0;
}
