/*
 * Sets soft shadows again on each Update, overriding whatever a quality level chose since the last
 * one.
 */
#include "presentation/Sombras.h"

#include "engine/render/Quality.h"

namespace slammed {

void Sombras::Update() {
    engine::QualitySettings::SetShadows(engine::ShadowQuality::Soft);
}

void Sombras::Describe(engine::TypeBuilder<Sombras>& t) {
    t.field("sol", &Sombras::sol);
}

}  // namespace slammed
