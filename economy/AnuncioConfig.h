#pragma once
// Shows one video of the default placement as soon as the network has one, once per start
// of its scene. Needs an ExibirAnuncio on the same object, for the game id.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

class AnuncioConfig : public engine::Component {
public:
    void Start() override;

    static void Describe(engine::TypeBuilder<AnuncioConfig>& t);

private:
    engine::Routine ShowAdWhenReady();
};

}  // namespace slammed
