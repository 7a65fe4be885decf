#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"slammed: a car game about lowered street cars"};
    cli.add_flag("--headless", o.headless,
                 "run without a window or audio device, on a fixed clock");
    cli.add_option("--script", o.script,
                   "drive the game from a script file ('-' for standard input)");
    cli.add_option("--dt", o.dt, "seconds per frame of the headless clock (default 1/60)")
        ->check(CLI::Range(1e-4, 1.0));
    cli.add_option("--scene", o.scene, "the first scene (default Start)");
    cli.add_option("--scenes", o.sceneDirs, "a folder of scenes and templates searched first")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", o.dataDir,
                   "where saved progress lives (default: the user's data folder)");
    cli.add_option("--culture", o.culture,
                   "number and currency culture, e.g. pt-BR (default: from the environment)");
    cli.add_flag("--offline", o.offline, "report no network");
    cli.add_option("--frames", o.frames, "stop after this many frames")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--dev-log", o.devLog, "echo the development log on standard error");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    return std::nullopt;
}

}  // namespace app
