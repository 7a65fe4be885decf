#pragma once
// The sound-box sets in the trunk: every frame shows entry DataGame::IndexCaixas of Caixas
// alone and saves the index. Next and Previous step the index within Caixas, wrapping. An
// index outside Caixas (a stored one) stops the frame before the save, so the stored value
// is kept until a step brings it back in.
#include "engine/core/Object.h"
#include "garage/SetSelector.h"

namespace slammed {

class SelectionCaixas : public SetSelector {
public:
    engine::Array<engine::Ref<engine::Object>> Caixas;

    void Update() override;

    static void Describe(engine::TypeBuilder<SelectionCaixas>& t);

protected:
    std::int32_t& Choice() override;
    int Sets() const override;
};

}  // namespace slammed
