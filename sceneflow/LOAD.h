#pragma once
// A loading screen: as soon as its scene starts it replaces it with `cenaACarregar`, showing
// the progress as a percentage on a label and as a bar filling from the left. Carregamento
// loads in the background and shows the engine's progress; TempoFixo waits TempoFixoSeg
// seconds, showing progress by the game clock, then loads at once.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace slammed {

class LOAD : public engine::Component {
public:
    enum class TipoCarreg : std::int32_t { Carregamento = 0, TempoFixo = 1 };

    std::string cenaACarregar;
    float TempoFixoSeg = 5.0f;
    TipoCarreg TipoDeCarregamento = TipoCarreg::Carregamento;
    engine::Ref<engine::Image> barraDeCarregamento;
    engine::Ref<engine::Text> TextoProgresso;
    std::int32_t progresso = 0;
    std::string textoOriginal;

    void Start() override;
    void Update() override;

    engine::Routine CenaDeCarregamento(std::string cena);
    engine::Routine TempoFixo(std::string cena);

    static void Describe(engine::TypeBuilder<LOAD>& t);
};

}  // namespace slammed
