#pragma once
// The menu's graphics buttons: each picks a quality level with all of its settings at once.
// The choice is not saved.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

class Graficos : public engine::Component {
public:
    void Low();
    void Medium();
    void High();

    static void Describe(engine::TypeBuilder<Graficos>& t);
};

}  // namespace slammed
