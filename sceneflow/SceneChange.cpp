/*
 * Gives the SceneChange template its scene load, sparing its header the World include.
 */
#include "sceneflow/SceneChange.h"

#include "engine/core/World.h"

namespace slammed {

void ChangeSceneByName(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
}

}  // namespace slammed
