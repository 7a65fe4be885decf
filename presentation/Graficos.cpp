#include "presentation/Graficos.h"

#include "engine/render/Quality.h"

namespace slammed {

// Choosing a level also drops any shadow override, so a level applies whole.
void Graficos::Low() {
    engine::QualitySettings::SetQualityLevel(0);
}
void Graficos::Medium() {
    engine::QualitySettings::SetQualityLevel(1);
}
void Graficos::High() {
    engine::QualitySettings::SetQualityLevel(2);
}

void Graficos::Describe(engine::TypeBuilder<Graficos>& t) {
    t.op("Low", &Graficos::Low).op("Medium", &Graficos::Medium).op("High", &Graficos::High);
}

}  // namespace slammed
