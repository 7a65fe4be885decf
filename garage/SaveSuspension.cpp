#include "garage/SaveSuspension.h"

#include "engine/prefs/PreferenceStore.h"
#include "state/DataGame.h"

namespace slammed {

void SaveSuspension::Start() {
    Cools[0]->suspensionDistance = DataGame::SuspensionFront;
    Cools[1]->suspensionDistance = DataGame::SuspensionFront;
    Cools[2]->suspensionDistance = DataGame::SuspensionRear;
    Cools[3]->suspensionDistance = DataGame::SuspensionRear;
    // Through a Ref: a press after this component is gone stops that listener, nothing worse.
    Botao->AddListener([self = engine::Ref<SaveSuspension>(this)] { self->Save(); });
}

void SaveSuspension::Update() {
    // Entry 3 is read first, so a car short of four wheels changes nothing.
    DataGame::SuspensionRear = Cools[3]->suspensionDistance;
    DataGame::SuspensionRear = Cools[2]->suspensionDistance;
    DataGame::SuspensionFront = Cools[1]->suspensionDistance;
    DataGame::SuspensionFront = Cools[0]->suspensionDistance;
}

void SaveSuspension::Save() {
    static const std::string& key = KeyOf(DataGame::Keys(), DataGame::SuspensionRear);
    engine::Prefs::SetFloat(key, DataGame::SuspensionRear);
}

void SaveSuspension::Describe(engine::TypeBuilder<SaveSuspension>& t) {
    t.field("Cools", &SaveSuspension::Cools).field("Botao", &SaveSuspension::Botao);
}

}  // namespace slammed
