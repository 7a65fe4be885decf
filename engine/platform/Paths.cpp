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
        const fs::path exe(base);
        SDL_free(base);
        for (const fs::path& p : {exe / "assets", exe / ".." / "assets"}) {
            std::error_code ec;
            if (fs::is_directory(p / "scenes", ec)) return fs::weakly_canonical(p).string();
        }
    }
#ifdef SLAMMED_ASSET_DIR
    return SLAMMED_ASSET_DIR;
#else
    return "assets";
#endif
}

std::string UserDataDir() {
    char* p = SDL_GetPrefPath("", "slammed");
    if (!p) throw std::runtime_error(std::string("no user data folder: ") + SDL_GetError());
    std::string dir(p);
    SDL_free(p);
    return dir;
}

}  // namespace engine
