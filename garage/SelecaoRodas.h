#pragma once
// The wheel sets of a car: Rodas holds four wheel objects per set, set k at 4k to 4k + 3.
// Every frame the four of set DataGame::RodasIndex are shown and every other entry hidden, so
// every car carrying one shows the set chosen in the garage. Next and Previous wrap within
// the sets the list holds (at most 15). The choice is never saved: it lasts the process.
#include "engine/core/Object.h"
#include "garage/SetSelector.h"

namespace slammed {

class SeleçaoRodas : public SetSelector {
public:
    static constexpr int kSets = 15;

    engine::Array<engine::Ref<engine::Object>> Rodas;
    float ValorRoda = 0;  // a wheel price the scene shows; nothing here reads it
    engine::Ref<engine::Object> ComprarItem;
    engine::Ref<engine::Object> DinheiroInsuficiente;

    void Update() override;

    static void Describe(engine::TypeBuilder<SeleçaoRodas>& t);

protected:
    std::int32_t& Choice() override;
    int Sets() const override;
};

}  // namespace slammed
