#include "presentation/Otimizacao.h"

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace slammed {

void Otimizacao::Start() {
    const std::vector<engine::Object*> players = engine::FindObjectsWithTag("Player");
    JOGADOR =
        players.empty() ? engine::Ref<engine::Object>() : engine::Ref<engine::Object>(players[0]);
}

void Otimizacao::Update() {
    // The length is read again each step: an object's activation may change the list.
    for (int i = 0; i < _OBJETOS.Length(); ++i) {
        // A missing player or an empty slot stops the pass here, for this frame.
        const float d = engine::Vec3::Distance(JOGADOR->transform().position(),
                                               _OBJETOS[i]->transform().position());
        DistanciaDoPlayer = d;
        _OBJETOS[i]->SetActive(d < DistanciaMaxima);
    }
}

void Otimizacao::Describe(engine::TypeBuilder<Otimizacao>& t) {
    t.field("_OBJETOS", &Otimizacao::_OBJETOS)
        .field("JOGADOR", &Otimizacao::JOGADOR)
        .field("DistanciaDoPlayer", &Otimizacao::DistanciaDoPlayer)
        .field("DistanciaMaxima", &Otimizacao::DistanciaMaxima);
}

}  // namespace slammed
