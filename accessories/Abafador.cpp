/*
 * Start hooks the button to the io toggle; from then on Update copies whichever volume io selects
 * into the audio source, overwriting its previous value.
 */
#include "accessories/Abafador.h"

namespace slammed {

void Abafador::Start() {
    Botao->AddListener([self = engine::Ref<Abafador>(this)] { self->Abafa(); });
}

void Abafador::Update() {
    Audio->volume = io ? Volume2 : Volume1;
}

void Abafador::Describe(engine::TypeBuilder<Abafador>& t) {
    t.field("Audio", &Abafador::Audio)
        .field("Botao", &Abafador::Botao)
        .field("io", &Abafador::io)
        .field("Volume1", &Abafador::Volume1)
        .field("Volume2", &Abafador::Volume2);
}

}  // namespace slammed
