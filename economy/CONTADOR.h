#pragma once
// A one-shot marker: the first body through its trigger shows _Imagem, plays AudioImagem once,
// switches off every collider of the marker, hides the image after TempoDaImagem seconds and
// removes the marker when the sound has ended.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Array.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"

namespace slammed {

class CONTADOR : public engine::Component {
public:
    engine::Array<engine::Ref<engine::Collider>> Colisores;  // filled at start
    engine::Ref<engine::AudioSource> emissorSom;             // taken at start
    float TempoDaImagem = 1.0f;
    engine::Clip AudioImagem;
    engine::Ref<engine::Image> _Imagem;

    void Start() override;
    void OnTriggerEnter(engine::Object& other) override;
    engine::Routine EsperarTempo(float tempo);

    static void Describe(engine::TypeBuilder<CONTADOR>& t);
};

}  // namespace slammed
