#pragma once
// Menu.ChangeScene(value): loads the named scene.
#include "sceneflow/SceneChange.h"

namespace slammed {

class Menu : public SceneChange<"ChangeScene"> {};

}  // namespace slammed
