#include "economy/Distancia.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace slammed {

void Distancia::Update() {
    const float d = engine::Vec3::Distance(transform().position(), PontoB->transform().position());
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, d);
    engine::Log(std::string(text, r.ptr));
    // A NaN distance compares false, so it hides the button too.
    Botao->SetActive(d <= Distacia);
}

void Distancia::Describe(engine::TypeBuilder<Distancia>& t) {
    t.field("Distacia", &Distancia::Distacia)
        .field("PontoB", &Distancia::PontoB)
        .field("Botao", &Distancia::Botao);
}

}  // namespace slammed
