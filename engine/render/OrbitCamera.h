#pragma once
// Keeps its camera on a circle round a target, looking at it, and turns round it while a key is
// held (the arrows by default; on-screen KeyButtons hold the same keys), so the player sees
// every side of the car: the trunk's speakers, the tail and brake lamps.
// Unscaled time: the view turns while the game is paused.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
template <class T>
class TypeBuilder;

class OrbitCamera : public Component {
public:
    Ref<Transform> target;
    float distance = 6.5f;    // from the point above the target
    float height = 0.5f;      // of that point above the target
    float pitch = 9.0f;       // degrees, looking down
    float yaw = 0.0f;         // degrees round the target; 0 looks along +Z
    float turnSpeed = 60.0f;  // degrees a second while a key is held
    std::string leftKey = "left";
    std::string rightKey = "right";

    void Start() override { Place(); }
    void Update() override;

    static void Describe(TypeBuilder<OrbitCamera>& t);

private:
    void Place();
};

}  // namespace engine
