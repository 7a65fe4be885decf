#pragma once
// A menu button's target: LevelLoader.LoadLevel(levelName) loads the named scene at once, replacing
// every loaded scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

class LevelLoader : public engine::Component {
public:
    void LoadLevel(std::string levelName);

    static void Describe(engine::TypeBuilder<LevelLoader>& t);
};

}  // namespace slammed
