#pragma once
// The development log: plain lines for the developer, never shown to the player.
// Kept in memory (the harness prints it) and echoed to stderr when asked.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Lines name files, references and urls from content: `line` made one line of at most
// kMaxLineBytes (and "..."), its control characters written as \n or \xNN, UTF-8 kept whole.
inline constexpr std::size_t kMaxLineBytes = 2048;
std::string OneLine(const std::string& line);

class DevLog {
public:
    static void Write(std::string line);
    // Lines written since the last call, oldest first; clears them.
    static std::vector<std::string> Take();
    static void SetEcho(bool echo);
    static void Clear();
};

inline void Log(std::string line) {
    DevLog::Write(std::move(line));
}

}  // namespace engine
