#pragma once
// Where the game's files are: its assets, and the user's data folder for saved progress.
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

// The shipped assets folder (scenes, templates, ...).
std::string AssetsDir();
// An asset name as scene content gives it: folders allowed ("cars/car01"), never absolute,
// never a "." or ".." part, so a name cannot reach outside the asset folders.
bool IsAssetName(const std::string& name);
// The first of `dirs` holding NAME plus one of `exts` (tried in order within a folder); empty
// when there is none or the name is not an asset name.
std::string FindAsset(const std::vector<std::string>& dirs, const std::string& name,
                      std::initializer_list<const char*> exts);

// The user's data folder (SDL_GetPrefPath), created if missing; throws when there is none.
std::string UserDataDir();

}  // namespace engine
