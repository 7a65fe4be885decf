#pragma once
// Opening an address the way a phone's system does from a game: web pages (http, https), mail
// (mailto) and the app store (market). The address goes to SDL, which starts the desktop's
// opener without a shell; anything else is refused with a development-log line.
#include <functional>
#include <optional>
#include <string>

namespace engine {

// The address as it is handed over (the scheme in lower case), or nothing when it is refused:
// another scheme, no host or target, blanks, control characters, bidirectional controls, text
// that is not UTF-8, or more than kMaxUrlBytes.
std::optional<std::string> OpenableAddress(const std::string& url);
inline constexpr std::size_t kMaxUrlBytes = 8192;

// A typed or downloaded text for a log line: byte for byte, on one line, at most 200 bytes.
std::string Printable(const std::string& s);

bool OpenURL(const std::string& url);
// Headless runs and tests replace the system's opener; the default is SDL_OpenURL.
void SetUrlOpener(std::function<bool(const std::string&)> opener);

}  // namespace engine
