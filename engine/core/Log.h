#pragma once
// The development log: plain lines for the developer, never shown to the player.
// Kept in memory (the harness prints it) and echoed to stderr when asked.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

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
