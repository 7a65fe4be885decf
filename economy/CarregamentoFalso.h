#pragma once
// A pretend loading overlay: while up it keeps asking its ExibirAnuncio for a video, and it
// shows the real content (Active) and hides itself once that video has finished or been
// skipped, or once TempoFixoSeg seconds of game time have run out.
#include <cstdint>
#include <string>

#include "economy/ExibirAnuncio.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

class CarregamentoFalso : public engine::Component {
public:
    enum class TipoCarreg : std::int32_t { TempoFixo = 0 };

    float TempoFixoSeg = 5.0f;
    TipoCarreg TipoDeCarregamento = TipoCarreg::TempoFixo;
    engine::Ref<engine::Object> Active;
    std::int32_t progresso = 0;
    engine::Ref<ExibirAnuncio> Anuncios;
    bool ShowAD = true;
    std::string textoOriginal;
    std::int32_t Pul = 0;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<CarregamentoFalso>& t);

private:
    engine::Routine TempoFixo(engine::Ref<engine::Object> content);
};

}  // namespace slammed
