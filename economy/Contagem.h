#pragma once
// Counts NumeroContador down by 10 every fixed step; once it is at most 1 it shows Botao,
// holds the count at 1 and writes it, with one decimal, on TextoContador.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

namespace slammed {

class Contagem : public engine::Component {
public:
    float NumeroContador = 0;
    engine::Ref<engine::Object> Botao;
    engine::Ref<engine::Text> TextoContador;

    void FixedUpdate() override;

    static void Describe(engine::TypeBuilder<Contagem>& t);
};

}  // namespace slammed
