#pragma once
// Puts the car chosen in the garage into this scene: once, when it first becomes active, it
// creates the template at DataGame::SelectionIndexCar at the marker's position, turned by the
// three Euler angles (which replace the template's own rotation).
#include "engine/core/Array.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"

namespace slammed {

class SpawnCar : public engine::Component {
public:
    engine::Array<engine::Template> Prefab;
    engine::Ref<engine::Transform> PositionPrefab;
    float RotationX = 0;
    float RotationY = 0;
    float RotationZ = 0;

    void Start() override;

    static void Describe(engine::TypeBuilder<SpawnCar>& t);
};

}  // namespace slammed
