#include "engine/platform/Assets.h"

#include <SDL.h>

#include <filesystem>

namespace engine {

namespace {
// "64 MiB", "16 KiB": a small limit does not read as 0 MiB.
std::string LimitText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}
}  // namespace

std::optional<std::string> ReadAsset(const std::string& path, std::string* error,
                                     std::size_t maxBytes) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail("is a folder, not a file");
    // A pipe or a device would block or never end.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return fail("is not a regular file");
    // SDL's streams read from the file system here and from the package on Android.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return fail("cannot be read");
    std::string bytes;
    const Sint64 size = SDL_RWsize(rw);
    if (size > static_cast<Sint64>(maxBytes)) {
        SDL_RWclose(rw);
        return fail("is larger than the " + LimitText(maxBytes) + " limit");
    }
    // The size may be unknown (-1) for a stream; read in chunks and hold to the limit anyway.
    char chunk[64 * 1024];
    for (;;) {
        const std::size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
        if (n == 0) break;
        if (bytes.size() + n > maxBytes) {
            SDL_RWclose(rw);
            return fail("is larger than the " + LimitText(maxBytes) + " limit");
        }
        bytes.append(chunk, n);
    }
    SDL_RWclose(rw);
    return bytes;
}

}  // namespace engine
