/*
 * Binds each command-line flag to a field of Options, then lets CLI11 parse argv straight into
 * those fields. Defaults come from the struct, since a flag that is not given leaves its field
 * alone. Validators turn down bad values during the parse, so the caller gets either filled
 * options or an exit status.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "engine/core/Time.h"

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"slammed: a car game about lowered street cars"};
    cli.add_flag("--headless", o.headless,
                 "run without a window or audio device, on a fixed clock");
    cli.add_option("--script", o.script,
                   "drive the game from a script file ('-' for standard input)");
    // The engine cuts a longer frame to its maximum, so a longer --dt would not be what ran.
    const double maxDt = engine::TimeState{}.maximumDeltaTime;
    cli.add_option("--dt", o.dt,
                   "seconds per frame of the headless clock, at most 1/3 (default 1/60)")
        ->check(CLI::Validator(
            [maxDt](std::string& text) -> std::string {
                // CLI11's Range lets a NaN through, so the bounds are checked here.
                float v = 0;
                // A NaN must stop here: both comparisons below are false for it, so it would pass
                // as in range.
                if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v))
                    return "must be a finite number of seconds, got " + text;
                // The maximum is cut to float like v, so typing the limit itself is not refused
                // over rounding. 0.00005 is below the minimum and is refused.
                if (v < 1e-4f || v > static_cast<float>(maxDt))
                    return "must be from 0.0001 to " + std::to_string(maxDt) +
                           " seconds (the engine's longest frame), got " + text;
                return {};
            },
            "SECONDS", "frame time"));
    cli.add_option("--scene", o.scene, "the first scene (default Start)");
    cli.add_option("--scenes", o.sceneDirs, "a folder of scenes and templates searched first")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--music", o.music,
                   "a folder of music to play (default: \"music\" in the data folder)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", o.dataDir,
                   "where saved progress lives (default: the user's data folder)");
    cli.add_option("--culture", o.culture,
                   "number and currency culture, e.g. pt-BR (default: from the environment)");
    cli.add_flag("--offline", o.offline, "report no network");
    // The check refuses negatives, so the default of -1, no limit, is kept only by leaving the
    // flag out; 0 is accepted.
    cli.add_option("--frames", o.frames, "stop after this many frames")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--dev-log", o.devLog, "echo the development log on standard error");
    cli.add_option("--quality", o.quality, "graphics preset: Low, Medium or High")
        ->check(CLI::IsMember({"Low", "Medium", "High"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        // CLI11's own error codes, such as 105 for a failed validator, all become 2; a request for
        // help keeps its 0.
        return code == 0 ? 0 : 2;
    }
    return std::nullopt;
}

}  // namespace app
