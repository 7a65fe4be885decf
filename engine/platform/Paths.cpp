/*
 * Locates the asset folder, resolves asset names against a list of folders and gives the user data
 * folder. FindAsset puts each name through IsAssetName before it touches the disk.
 */
#include "engine/platform/Paths.h"

#include <SDL.h>

#include <filesystem>
#include <stdexcept>

namespace engine {
namespace fs = std::filesystem;

std::string AssetsDir() {
    if (const char* env = SDL_getenv("SLAMMED_ASSETS"); env && *env) return env;
    // Next to the executable first (an installed game), then the source tree it was built in.
    if (char* base = SDL_GetBasePath()) {
        // Copies the text before SDL's buffer is freed on the next line.
        const fs::path exe(base);
        SDL_free(base);
        for (const fs::path& p : {exe / "assets", exe / ".." / "assets"}) {
            std::error_code ec;
            // Asking for a scenes subfolder keeps an unrelated folder called assets from being
            // chosen.
            if (fs::is_directory(p / "scenes", ec)) return fs::weakly_canonical(p).string();
        }
    }
#ifdef SLAMMED_ASSET_DIR
    return SLAMMED_ASSET_DIR;
#else
    return "assets";
#endif
}

bool IsAssetName(const std::string& name) {
    // The length 2 keeps the NUL in the search set; without it the string would end after the
    // backslash.
    if (name.empty() || name.front() == '/' ||
        name.find_first_of(std::string("\\\0", 2)) != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        // With no slash left, the count is past the end and substr takes the rest. "cars//car01"
        // yields an empty middle part and is refused.
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::string FindAsset(const std::vector<std::string>& dirs, const std::string& name,
                      std::initializer_list<const char*> exts) {
    if (!IsAssetName(name)) return {};
    for (const std::string& dir : dirs)
        for (const char* ext : exts) {
            const fs::path p = fs::path(dir) / (name + ext);
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    return {};
}

std::string UserDataDir() {
    char* p = SDL_GetPrefPath("", "slammed");
    if (!p) throw std::runtime_error(std::string("no user data folder: ") + SDL_GetError());
    std::string dir(p);
    SDL_free(p);
    return dir;
}

}  // namespace engine
