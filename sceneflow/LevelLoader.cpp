/*
 * Loads the scene whose name the caller passes, and registers that operation as "LoadLevel".
 */
#include "sceneflow/LevelLoader.h"

#include "engine/core/World.h"

namespace slammed {

void LevelLoader::LoadLevel(std::string levelName) {
    engine::SceneManager::LoadScene(levelName);
}

void LevelLoader::Describe(engine::TypeBuilder<LevelLoader>& t) {
    t.op("LoadLevel", &LevelLoader::LoadLevel);
}

}  // namespace slammed
