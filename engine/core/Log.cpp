/*
 * Turns developer messages into bounded single lines and holds them in one queue for the whole
 * process. Write escapes and shortens a line through OneLine before it is echoed or stored, so
 * both outputs get the same text. Take hands over the queue and empties it, so a line is delivered
 * once.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace engine {
namespace {
// Bounded so a per-frame log line cannot grow memory without end.
constexpr std::size_t kMaxLines = 4096;

std::deque<std::string> g_lines;
bool g_echo = false;
}  // namespace

std::string OneLine(const std::string& line) {
    std::string out;
    out.reserve(std::min(line.size(), kMaxLineBytes));
    static const char kHex[] = "0123456789abcdef";
    for (const char ch : line) {
        if (out.size() >= kMaxLineBytes) {
            // Not in the middle of a UTF-8 character.
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xc0) == 0x80)
                out.pop_back();
            // Drops the lead byte left by the loop above, so the last non-ASCII character goes
            // even if it was complete. An ASCII ending stays.
            if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xc0) out.pop_back();
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

void DevLog::Write(std::string line) {
    line = OneLine(line);
    if (g_echo) std::fprintf(stderr, "[dev] %s\n", line.c_str());
    // When full, the oldest line makes room for the newest.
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
