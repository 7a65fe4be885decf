/*
 * Registers the speed field under its name; the per-frame turning is inherited from Turntable.
 */
#include "garage/Rotacao.h"

namespace slammed {

void Rotacao::Describe(engine::TypeBuilder<Rotacao>& t) {
    t.field("velocidade", &Rotacao::velocidade);
}

}  // namespace slammed
