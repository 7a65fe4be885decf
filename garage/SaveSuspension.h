#pragma once
// The ride height kept in the game state: at its start the car's wheels get the stored
// heights (Cools 0 and 1 the front, 2 and 3 the rear), every frame the state follows what
// the wheels show, and the save button stores the rear height, which both axles get back
// at the next start-up.
#include "engine/core/Array.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Button.h"

namespace slammed {

class SaveSuspension : public engine::Component {
public:
    engine::Array<engine::Ref<engine::WheelCollider>> Cools;
    engine::Ref<engine::Button> Botao;

    void Start() override;
    void Update() override;
    void Save();

    static void Describe(engine::TypeBuilder<SaveSuspension>& t);
};

}  // namespace slammed
