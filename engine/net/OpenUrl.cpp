#include "engine/net/OpenUrl.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::function<bool(const std::string&)> g_opener;
}

bool IsWebAddress(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t rest;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else
        return false;
    if (url.size() == rest) return false;  // no host
    // No spaces or control characters: what reaches the browser is exactly one address.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log("refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    if (g_opener) return g_opener(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log("could not open \"" + url + "\": " + SDL_GetError());
        return false;
    }
    return true;
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) {
    g_opener = std::move(opener);
}

}  // namespace engine
