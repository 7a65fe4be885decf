/*
 * Turns key presses into lamp states once per frame. Update applies the lights flag, then, only
 * while EstaNoCarro is set, handles the keys and lets blink drive the indicator that is on. Both
 * indicators share the counter Contagem, which works because each key clears the other side's
 * flag.
 */
#include "accessories/Leds.h"

#include "engine/core/Input.h"

namespace slammed {

using engine::Input;

void Leds::Start() {
    LigDeslPiscaDir = false;
    LigDeslPiscaEsq = false;
    LigDeslLuzes = false;
    EstaNoCarro = true;
}

void Leds::Update() {
    // Before the keys: a toggle of the lights shows from the next frame.
    LuzesNormais->SetActive(LigDeslLuzes);
    if (!EstaNoCarro) return;

    // Wraps before blink adds one, so the count a lamp sees runs from 1 to Tempo.
    if (Contagem >= static_cast<float>(Tempo)) Contagem = 0;
    if (Input::GetKeyDown("q")) {
        Contagem = 0;
        LigDeslPiscaDir = false;
        LigDeslPiscaEsq = !LigDeslPiscaEsq;
    }
    // With both keys down in one frame this block runs last, so the right side ends up on.
    if (Input::GetKeyDown("e")) {
        Contagem = 0;
        LigDeslPiscaDir = !LigDeslPiscaDir;
        LigDeslPiscaEsq = false;
    }
    if (LigDeslPiscaDir) PiscaDireito();
    if (LigDeslPiscaEsq) PiscaEsquerdo();
    if (!LigDeslPiscaDir) LuzPiscaDir->SetActive(false);
    if (!LigDeslPiscaEsq) LuzPiscaEsq->SetActive(false);

    LuzFreio->SetActive(Input::GetKey("s"));
    if (Input::GetKeyDown("l")) LigDeslLuzes = !LigDeslLuzes;
}

void Leds::blink(const engine::Ref<engine::Object>& lamp) {
    Contagem += 1.0f;
    // Integer division, towards zero, as the cycle is counted in whole frames.
    const std::int32_t half = Tempo / 2;
    // With Tempo 50 and half 25, counts 1 to 25 leave the lamp dark, 26 lights it and 50 darkens
    // it again.
    if (Contagem > static_cast<float>(half)) lamp->SetActive(true);
    if (Contagem >= static_cast<float>(Tempo)) lamp->SetActive(false);
}

void Leds::Describe(engine::TypeBuilder<Leds>& t) {
    t.field("Tempo", &Leds::Tempo)
        .field("LuzPiscaEsq", &Leds::LuzPiscaEsq)
        .field("LuzPiscaDir", &Leds::LuzPiscaDir)
        .field("LuzFreio", &Leds::LuzFreio)
        .field("LuzesNormais", &Leds::LuzesNormais)
        .field("LigDeslPiscaDir", &Leds::LigDeslPiscaDir)
        .field("LigDeslPiscaEsq", &Leds::LigDeslPiscaEsq)
        .field("LigDeslLuzes", &Leds::LigDeslLuzes)
        .field("LuzReLigada", &Leds::LuzReLigada)
        .field("EstaNoCarro", &Leds::EstaNoCarro)
        .field("Contagem", &Leds::Contagem);
}

}  // namespace slammed
