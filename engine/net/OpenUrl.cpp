/*
 * Checks an address and hands it to the system's opener or to a replacement. The check rejects
 * unreadable text first, then reads the scheme, then asks for a target that suits the scheme; its
 * result carries the scheme in lower case, so later comparisons can be exact. A refused address is
 * logged in escaped form and never reaches an opener.
 */
#include "engine/net/OpenUrl.h"

#include <SDL.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::function<bool(const std::string&)> g_opener;

// Whole UTF-8, with nothing that could split the address or show it other than it is.
bool PlainText(const std::string& s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    const auto length = static_cast<std::int32_t>(s.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past the whole sequence itself, which is why the loop has no increment.
        U8_NEXT(p, i, length, c);
        if (c < 0) return false;  // not UTF-8: overlong, surrogate, cut short
        if (u_iscntrl(c) || u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL))
            return false;
    }
    return true;
}

}  // namespace

std::string Printable(const std::string& s) {
    std::string out;
    for (const unsigned char c : s.substr(0, 200)) {
        // The backslash is escaped as well, so a \x0a in the log can only stand for a real line
        // feed, never for those four characters typed out.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // Four characters, such as \x0a, and the terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return s.size() > 200 ? out + "..." : out;
}

std::optional<std::string> OpenableAddress(const std::string& url) {
    if (url.empty() || url.size() > kMaxUrlBytes || !PlainText(url)) return std::nullopt;
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), case-insensitive.
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = url[i];
        // Setting bit 0x20 folds case: 'H' (0x48) becomes 'h' (0x68). No byte outside the two
        // letter ranges lands in a..z this way.
        const bool alpha = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        if (!alpha && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return std::nullopt;
        scheme += static_cast<char>(alpha ? c | 0x20 : c);
    }
    const std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https" || scheme == "market") {
        if (rest.rfind("//", 0) != 0) return std::nullopt;
        // The authority (a host, for market the page: "details?id=..."); its host part, past
        // any user name and before any port, must be there.
        const std::string authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        // For "//me@host:80/x" the authority is "me@host:80" and the host part "host:80". A host
        // part that is empty or starts with ':' has a port at most, so it is refused; market only
        // needs something after the slashes.
        const std::size_t at = authority.rfind('@');
        const std::string host = authority.substr(at == std::string::npos ? 0 : at + 1);
        if (scheme == "market" ? rest.size() == 2 : host.empty() || host[0] == ':')
            return std::nullopt;
    } else if (scheme == "mailto") {
        if (rest.empty()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return scheme + ":" + rest;
}

bool OpenURL(const std::string& url) {
    const std::optional<std::string> address = OpenableAddress(url);
    if (!address) {
        Log("refused to open \"" + Printable(url) +
            "\": only http and https web pages, mailto and market addresses are opened");
        return false;
    }
    // A replacement gets the checked address, not the caller's text, and its answer is returned as
    // it is.
    if (g_opener) return g_opener(*address);
    if (SDL_OpenURL(address->c_str()) != 0) {
        Log("could not open \"" + *address + "\": " + SDL_GetError());
        return false;
    }
    return true;
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) {
    g_opener = std::move(opener);
}

}  // namespace engine
