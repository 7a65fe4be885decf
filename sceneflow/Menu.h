#pragma once
// A menu button's target: Menu.ChangeScene(value) loads the named scene at once, replacing every
// loaded scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

class Menu : public engine::Component {
public:
    void ChangeScene(std::string value);

    static void Describe(engine::TypeBuilder<Menu>& t);
};

}  // namespace slammed
