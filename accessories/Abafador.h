#pragma once
// The muffler: every frame the exhaust source plays at Volume1 (muffled) or, after the
// button flipped io, Volume2 (open). Written every frame, so it wins over other writers.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"

namespace slammed {

class Abafador : public engine::Component {
public:
    engine::Ref<engine::AudioSource> Audio;
    engine::Ref<engine::Button> Botao;
    bool io = false;
    float Volume1 = 0.1f;
    float Volume2 = 1.0f;

    void Start() override;
    void Update() override;
    void Abafa() { io = !io; }

    static void Describe(engine::TypeBuilder<Abafador>& t);
};

}  // namespace slammed
