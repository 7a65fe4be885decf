#pragma once
// The command line (see docs/command-line.md).
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string script;           // file, or "-" for standard input
    float dt = 1.0f / 60.0f;      // the fixed clock of a headless run
    std::string scene = "Start";  // the first scene
    std::vector<std::string> sceneDirs;
    std::string dataDir;  // empty: the user's data folder
    std::string music;    // empty: "music" in the data folder
    std::string culture;  // empty: from the environment
    bool offline = false;
    long long frames = -1;  // stop after this many frames; -1: no limit
    bool devLog = false;    // echo the development log on stderr
    std::string quality;    // Low, Medium or High; empty: the quality list's default
};

// Parses argv. On --help or a bad argument, prints and returns the exit status to use.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
