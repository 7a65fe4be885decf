#pragma once
// The money label: every frame it shows DataGame::Result in the culture's currency form and
// saves it; DINHEIROPOW pays a fixed sum, and the keys "e" and "t" add and remove money.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

namespace slammed {

class Dinheiro : public engine::Component {
public:
    engine::Ref<engine::Text> MoneyUI;

    void Update() override;
    void DINHEIROPOW();

    static void Describe(engine::TypeBuilder<Dinheiro>& t);
};

}  // namespace slammed
