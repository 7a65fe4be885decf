#include "garage/SuspAr.h"

#include <cmath>

namespace slammed {

void SuspAr::Start() {
    ALTURA = 0;
    alturaInicial = rodas[0]->suspensionDistance;
    Alltura->SetValue(ALTURA);
}

void SuspAr::Update() {
    ALTURA = Alltura->Value();  // before this frame's range: the slider clamps when it is set
    Alltura->SetMinValue(min);
    Alltura->SetMaxValue(max);
    // fmax takes a NaN (a height from a damaged store) to 0 rather than on to the wheels.
    const float height = std::fmin(std::fmax(alturaInicial + ALTURA, 0.0f), 10.0f);
    for (auto& wheel : rodas) wheel->suspensionDistance = height;
}

void SuspAr::Describe(engine::TypeBuilder<SuspAr>& t) {
    t.field("ALTURA", &SuspAr::ALTURA)
        .field("alturaInicial", &SuspAr::alturaInicial)
        .field("rodas", &SuspAr::rodas)
        .field("Alltura", &SuspAr::Alltura)
        .field("max", &SuspAr::max)
        .field("min", &SuspAr::min);
}

}  // namespace slammed
