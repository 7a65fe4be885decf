#include "sceneflow/LOAD.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace slammed {

using engine::Time;

namespace {
// A percentage from a 0..1 fraction, truncated toward zero. A fraction that is not a number
// (a zero-length wait at clock 0) shows 0 rather than an undefined conversion.
std::int32_t Percent(float fraction) {
    const float p = fraction * 100.0f;
    return std::isnan(p) ? 0 : static_cast<std::int32_t>(p);
}
}  // namespace

void LOAD::Start() {
    // The routine starts first: its first step runs before the label and bar are set up.
    if (TipoDeCarregamento == TipoCarreg::TempoFixo)
        StartCoroutine(TempoFixo(cenaACarregar));
    else if (TipoDeCarregamento == TipoCarreg::Carregamento)
        StartCoroutine(CenaDeCarregamento(cenaACarregar));
    if (TextoProgresso) textoOriginal = TextoProgresso->text;
    if (barraDeCarregamento) {
        barraDeCarregamento->type = engine::Image::Type::Filled;
        barraDeCarregamento->fillMethod = engine::Image::FillMethod::Horizontal;
        barraDeCarregamento->fillOrigin = 0;
    }
}

void LOAD::Update() {
    if (TipoDeCarregamento == TipoCarreg::TempoFixo) {
        const float t = Time::time() / TempoFixoSeg;
        progresso = Percent(std::isnan(t) ? t : std::clamp(t, 0.0f, 1.0f));
    }
    if (TextoProgresso)
        TextoProgresso->text = textoOriginal + " " + std::to_string(progresso) + "%";
    if (barraDeCarregamento)
        barraDeCarregamento->fillAmount = static_cast<float>(progresso) / 100.0f;
}

engine::Routine LOAD::CenaDeCarregamento(std::string cena) {
    engine::AsyncOp op = engine::SceneManager::LoadSceneAsync(cena);
    // An empty operation (no such scene) stops the routine here, with progress still 0.
    while (!op->isDone()) {
        progresso = Percent(op->progress());
        co_await engine::NextFrame{};
    }
}

engine::Routine LOAD::TempoFixo(std::string cena) {
    co_await engine::WaitForSeconds{TempoFixoSeg};
    engine::SceneManager::LoadScene(cena);
}

void LOAD::Describe(engine::TypeBuilder<LOAD>& t) {
    t.field("cenaACarregar", &LOAD::cenaACarregar)
        .field("TempoFixoSeg", &LOAD::TempoFixoSeg)
        .enumField("TipoDeCarregamento", &LOAD::TipoDeCarregamento, {"Carregamento", "TempoFixo"})
        .field("barraDeCarregamento", &LOAD::barraDeCarregamento)
        .field("TextoProgresso", &LOAD::TextoProgresso)
        .field("progresso", &LOAD::progresso)
        .field("textoOriginal", &LOAD::textoOriginal);
}

}  // namespace slammed
