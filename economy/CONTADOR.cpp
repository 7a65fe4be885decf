#include "economy/CONTADOR.h"

#include "engine/core/World.h"

namespace slammed {

void CONTADOR::Start() {
    _Imagem->setEnabled(false);
    emissorSom = object().GetComponent<engine::AudioSource>();
    emissorSom->clip = AudioImagem;
    // Replaces whatever the file gave.
    Colisores.raw().clear();
    engine::Collider::CollectInChildren(object(), Colisores.raw());
}

// Whatever entered: every reported entry starts one routine, with the time read now.
void CONTADOR::OnTriggerEnter(engine::Object&) {
    StartCoroutine(EsperarTempo(TempoDaImagem));
}

engine::Routine CONTADOR::EsperarTempo(float tempo) {
    _Imagem->setEnabled(true);
    engine::AudioSource& source = *emissorSom;
    // No clip plays nothing; the missing clip stops the routine only where its length is needed.
    if (source.clip) source.PlayOneShot(source.clip);
    for (auto& c : Colisores) c->setEnabled(false);
    co_await engine::WaitForSeconds{tempo};
    _Imagem->setEnabled(false);
    if (!emissorSom->clip) throw engine::MissingReference("AudioImagem");
    // Counted from the entry, the marker goes when the sound ends; a short clip removes it now.
    engine::Destroy(object(), emissorSom->clip.length() - tempo);
}

void CONTADOR::Describe(engine::TypeBuilder<CONTADOR>& t) {
    t.field("Colisores", &CONTADOR::Colisores)
        .field("emissorSom", &CONTADOR::emissorSom)
        .field("TempoDaImagem", &CONTADOR::TempoDaImagem)
        .field("AudioImagem", &CONTADOR::AudioImagem)
        .field("_Imagem", &CONTADOR::_Imagem);
}

}  // namespace slammed
