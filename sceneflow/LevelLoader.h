#pragma once
// LevelLoader.LoadLevel(levelName): loads the named scene.
#include "sceneflow/SceneChange.h"

namespace slammed {

class LevelLoader : public SceneChange<"LoadLevel"> {};

}  // namespace slammed
