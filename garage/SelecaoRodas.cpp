#include "garage/SelecaoRodas.h"

#include <algorithm>

#include "state/DataGame.h"

namespace slammed {

void SeleçaoRodas::Update() {
    if (Rodas.empty()) return;
    ShowOnly(Rodas, DataGame::RodasIndex);
    const int k = DataGame::RodasIndex;
    if (k < 0 || k >= kSets) return;  // only entry k is shown, no set
    for (int w = 0; w < 4; ++w) Rodas[4 * k + w]->SetActive(true);
    // Entry k itself belongs to set k / 4; only for k = 0 is it one of the four.
    if (k >= 1) Rodas[k]->SetActive(false);
}

std::int32_t& SeleçaoRodas::Choice() {
    return DataGame::RodasIndex;
}

int SeleçaoRodas::Sets() const {
    return std::min(kSets, Rodas.Length() / 4);
}

void SeleçaoRodas::Describe(engine::TypeBuilder<SeleçaoRodas>& t) {
    t.field("Rodas", &SeleçaoRodas::Rodas)
        .field("ValorRoda", &SeleçaoRodas::ValorRoda)
        .field("ComprarItem", &SeleçaoRodas::ComprarItem)
        .field("DinheiroInsuficiente", &SeleçaoRodas::DinheiroInsuficiente);
    SetSelector::Describe(t);
}

}  // namespace slammed
