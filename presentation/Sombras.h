#pragma once
// The shadow switch: while enabled, soft shadows whatever the quality level says. Disabling it
// leaves the last value until a level is chosen again.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Light.h"

namespace slammed {

class Sombras : public engine::Component {
public:
    engine::Ref<engine::Light> sol;  // the scene's sun; kept for the scene author, not read

    void Update() override;

    static void Describe(engine::TypeBuilder<Sombras>& t);
};

}  // namespace slammed
