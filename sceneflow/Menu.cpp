/*
 * Loads the scene named by its argument, and registers that operation as "ChangeScene".
 */
#include "sceneflow/Menu.h"

#include "engine/core/World.h"

namespace slammed {

void Menu::ChangeScene(std::string value) {
    engine::SceneManager::LoadScene(value);
}

void Menu::Describe(engine::TypeBuilder<Menu>& t) {
    t.op("ChangeScene", &Menu::ChangeScene);
}

}  // namespace slammed
