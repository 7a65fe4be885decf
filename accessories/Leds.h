#pragma once
// The car's lamps from the keys: "q" and "e" switch the left and right indicators (only one
// blinks at a time), "l" the normal lights, and "s" lights the brake lamp while held. The
// blink counts frames: dark while Contagem <= Tempo / 2, lit until it reaches Tempo.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace slammed {

class Leds : public engine::Component {
public:
    std::int32_t Tempo = 50;
    engine::Ref<engine::Object> LuzPiscaEsq;
    engine::Ref<engine::Object> LuzPiscaDir;
    engine::Ref<engine::Object> LuzFreio;
    engine::Ref<engine::Object> LuzesNormais;
    bool LigDeslPiscaDir = false;
    bool LigDeslPiscaEsq = false;
    bool LigDeslLuzes = false;
    bool LuzReLigada = false;  // kept for the scenes; nothing reads it
    bool EstaNoCarro = false;
    float Contagem = 0;

    void Start() override;
    void Update() override;
    void PiscaEsquerdo() { blink(LuzPiscaEsq); }
    void PiscaDireito() { blink(LuzPiscaDir); }

    static void Describe(engine::TypeBuilder<Leds>& t);

private:
    void blink(const engine::Ref<engine::Object>& lamp);
};

}  // namespace slammed
