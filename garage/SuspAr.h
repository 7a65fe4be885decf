#pragma once
// Air suspension: the height slider moves every wheel of `rodas` up or down around the
// height the first wheel had at the start, kept within 0 to 10 scene units.
#include "engine/core/Array.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Slider.h"

namespace slammed {

class SuspAr : public engine::Component {
public:
    float ALTURA = 0;         // the slider's offset, read every frame
    float alturaInicial = 0;  // the first wheel's height at the start
    engine::Array<engine::Ref<engine::WheelCollider>> rodas;
    engine::Ref<engine::Slider> Alltura;
    float max = 0;
    float min = 0;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<SuspAr>& t);
};

}  // namespace slammed
