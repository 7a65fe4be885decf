#pragma once
// The distance cull: every frame, the listed objects near the player are active and the far
// ones inactive. The player is the active "Player" object found when this starts.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

class Otimizacao : public engine::Component {
public:
    engine::Array<engine::Ref<engine::Object>> _OBJETOS;
    engine::Ref<engine::Object> JOGADOR;
    float DistanciaDoPlayer = 0;  // the last object's distance in the latest pass
    float DistanciaMaxima = 100;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<Otimizacao>& t);
};

}  // namespace slammed
