#pragma once
// Shows Botao only while this object is within Distacia of PontoB; logs the distance every
// frame.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

class Distancia : public engine::Component {
public:
    float Distacia = 0;
    engine::Ref<engine::Object> PontoB;
    engine::Ref<engine::Object> Botao;

    void Update() override;

    static void Describe(engine::TypeBuilder<Distancia>& t);
};

}  // namespace slammed
