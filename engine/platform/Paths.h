#pragma once
// Where the game's files are: its assets, and the user's data folder for saved progress.
#include <string>

namespace engine {

// The shipped assets folder (scenes, templates, ...).
std::string AssetsDir();
// The user's data folder (SDL_GetPrefPath), created if missing; throws when there is none.
std::string UserDataDir();

}  // namespace engine
