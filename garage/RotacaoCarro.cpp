/*
 * Names velocidade for the registry; the inherited update reads it every frame.
 */
#include "garage/RotacaoCarro.h"

namespace slammed {

void RotacaoCarro::Describe(engine::TypeBuilder<RotacaoCarro>& t) {
    t.field("velocidade", &RotacaoCarro::velocidade);
}

}  // namespace slammed
