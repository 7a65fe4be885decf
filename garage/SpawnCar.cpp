#include "garage/SpawnCar.h"

#include "state/DataGame.h"

namespace slammed {

void SpawnCar::Start() {
    // Everything is read before the car is made, so a missing piece makes no car at all.
    const engine::Template& car = Prefab[DataGame::SelectionIndexCar];
    const engine::Vec3 at = PositionPrefab->position();
    const engine::Quat turn = engine::Quat::Euler(RotationX, RotationY, RotationZ);
    engine::Instantiate(car, at, turn);
}

void SpawnCar::Describe(engine::TypeBuilder<SpawnCar>& t) {
    t.field("Prefab", &SpawnCar::Prefab)
        .field("PositionPrefab", &SpawnCar::PositionPrefab)
        .field("RotationX", &SpawnCar::RotationX)
        .field("RotationY", &SpawnCar::RotationY)
        .field("RotationZ", &SpawnCar::RotationZ);
}

}  // namespace slammed
