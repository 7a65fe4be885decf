#pragma once
// A turntable: every frame, turns its object about one of its own axes by
// frame time x 10 x velocidade degrees (so velocidade 20 is 200 degrees a second).
// Rotacao turns about Z, RotacaoCarro about Y.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace slammed {

template <int Axis>
class Turntable : public engine::Component {
public:
    float velocidade = 20.0f;

    void Update() override {
        const float angle = engine::Time::deltaTime() * 10.0f * velocidade;
        engine::Vec3 turn{};
        (Axis == 1 ? turn.y : turn.z) = angle;
        transform().Rotate(turn);
    }

    template <class Self>
    static void Describe(engine::TypeBuilder<Self>& t) {
        t.field("velocidade", &Self::velocidade);
    }
};

}  // namespace slammed
