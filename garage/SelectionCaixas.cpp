/*
 * Applies the current sound-box index to the scene and writes it back each frame. The inherited
 * stepping changes it through Choice, so a step is shown at the next Update.
 */
#include "garage/SelectionCaixas.h"

#include "engine/prefs/PreferenceStore.h"
#include "state/DataGame.h"

namespace slammed {

void SelectionCaixas::Update() {
    // Looked up on the first Update only, then reused.
    static const std::string& key = KeyOf(DataGame::Keys(), DataGame::IndexCaixas);
    ShowOnly(Caixas, DataGame::IndexCaixas);
    engine::Prefs::SetInt(key, DataGame::IndexCaixas);
}

std::int32_t& SelectionCaixas::Choice() {
    return DataGame::IndexCaixas;
}

int SelectionCaixas::Sets() const {
    return Caixas.Length();
}

void SelectionCaixas::Describe(engine::TypeBuilder<SelectionCaixas>& t) {
    t.field("Caixas", &SelectionCaixas::Caixas);
    SetSelector::Describe(t);
}

}  // namespace slammed
