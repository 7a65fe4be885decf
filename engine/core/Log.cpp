#include "engine/core/Log.h"

#include <cstdio>
#include <deque>

namespace engine {
namespace {
// Bounded so a per-frame log line cannot grow memory without end.
constexpr std::size_t kMaxLines = 4096;
std::deque<std::string> g_lines;
bool g_echo = false;
}  // namespace

void DevLog::Write(std::string line) {
    if (g_echo) std::fprintf(stderr, "[dev] %s\n", line.c_str());
    if (g_lines.size() == kMaxLines) g_lines.pop_front();
    g_lines.push_back(std::move(line));
}

std::vector<std::string> DevLog::Take() {
    std::vector<std::string> out(g_lines.begin(), g_lines.end());
    g_lines.clear();
    return out;
}

void DevLog::SetEcho(bool echo) {
    g_echo = echo;
}
void DevLog::Clear() {
    g_lines.clear();
}

}  // namespace engine
