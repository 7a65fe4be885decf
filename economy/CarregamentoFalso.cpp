/*
 * Two paths bring the overlay to its end, and both clear ShowAD: the routine begun in Start after
 * its wait, and Update once Anuncios reports a finished or skipped video. While ShowAD is set,
 * Update requests a video each frame; once it is clear, Update switches the overlay off.
 */
#include "economy/CarregamentoFalso.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace slammed {

void CarregamentoFalso::Start() {
    if (TipoDeCarregamento == TipoCarreg::TempoFixo) StartCoroutine(TempoFixo(Active));
}

// Reveals the object that was in Active when the overlay started, whatever it holds now.
engine::Routine CarregamentoFalso::TempoFixo(engine::Ref<engine::Object> content) {
    co_await engine::WaitForSeconds{TempoFixoSeg};
    content->SetActive(true);
    ShowAD = false;
}

void CarregamentoFalso::Update() {
    ExibirAnuncio& a = *Anuncios;
    // Tested before ShowAd is called, because that call clears Finished and would lose the result.
    if (a.Finished || a.Pulado) {
        Pul = 100;
        ShowAD = false;
        Active->SetActive(true);
        object().SetActive(false);
    } else if (ShowAD) {
        a.ShowAd("");
    } else {
        Active->SetActive(true);
        object().SetActive(false);
    }
    if (TipoDeCarregamento == TipoCarreg::TempoFixo) {
        float part = engine::Time::time() / TempoFixoSeg;
        // clamp lets NaN through, and turning NaN into an integer is undefined. With Pul at 0, 2.5
        // of 5 seconds gives 50.
        if (std::isnan(part)) part = 0;  // a wait of 0 at the clock's start
        progresso = static_cast<std::int32_t>(std::clamp(part, 0.0f, 1.0f) * 100.0f +
                                              static_cast<float>(Pul));
    }
}

void CarregamentoFalso::Describe(engine::TypeBuilder<CarregamentoFalso>& t) {
    t.field("TempoFixoSeg", &CarregamentoFalso::TempoFixoSeg)
        .enumField("TipoDeCarregamento", &CarregamentoFalso::TipoDeCarregamento, {"TempoFixo"})
        .field("Active", &CarregamentoFalso::Active)
        .field("progresso", &CarregamentoFalso::progresso)
        .field("Anuncios", &CarregamentoFalso::Anuncios)
        .field("ShowAD", &CarregamentoFalso::ShowAD)
        .field("textoOriginal", &CarregamentoFalso::textoOriginal)
        .field("Pul", &CarregamentoFalso::Pul);
}

}  // namespace slammed
