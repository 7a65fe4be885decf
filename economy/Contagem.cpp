/*
 * A fixed-step countdown that applies its end state again on each step after it has ended.
 */
#include "economy/Contagem.h"

#include "engine/ui/Culture.h"

namespace slammed {

namespace {
constexpr float kStep = 10.0f;  // per fixed step, not scaled by time
constexpr float kEnd = 1.0f;
}  // namespace

void Contagem::FixedUpdate() {
    NumeroContador -= kStep;
    // From 25 the count goes 15, 5, -5 and ends on the third step; NaN fails the test and never
    // ends.
    if (!(NumeroContador <= kEnd)) return;
    Botao->SetActive(true);
    NumeroContador = kEnd;
    TextoContador->text = engine::Culture::OneDecimal(NumeroContador);
}

void Contagem::Describe(engine::TypeBuilder<Contagem>& t) {
    t.field("NumeroContador", &Contagem::NumeroContador)
        .field("Botao", &Contagem::Botao)
        .field("TextoContador", &Contagem::TextoContador);
}

}  // namespace slammed
