/*
 * Turns the yaw from two keys, then places the camera from yaw, pitch and distance. Placement runs
 * on each update, turning or not, so the camera follows a moving target.
 */
#include "engine/render/OrbitCamera.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace engine {

void OrbitCamera::Update() {
    const float turn =
        (Input::GetKey(rightKey) ? 1.0f : 0.0f) - (Input::GetKey(leftKey) ? 1.0f : 0.0f);
    if (turn != 0 && std::isfinite(turnSpeed)) {
        // The remainder keeps yaw within 360 degrees either way: 350 plus 15 becomes 5, while
        // turning left from 0 goes negative.
        yaw = std::fmod(yaw + turn * turnSpeed * Time::unscaledDeltaTime(), 360.0f);
    }
    Place();
}

void OrbitCamera::Place() {
    if (!target) return;  // nothing to look at: the camera stays where it is
    if (!std::isfinite(yaw) || !std::isfinite(pitch) || !std::isfinite(distance) ||
        !std::isfinite(height))
        return;
    const Quat turn = Quat::Euler(pitch, yaw, 0);
    const Vec3 centre = target->position() + Vec3{0, height, 0};
    // Steps back from the centre against the view direction: with pitch and yaw 0 and distance
    // 6.5, the camera sits 6.5 towards -Z.
    transform().setPosition(centre - turn * Vec3{0, 0, distance});
    transform().setRotation(turn);
}

void OrbitCamera::Describe(TypeBuilder<OrbitCamera>& t) {
    t.field("target", &OrbitCamera::target)
        .field("distance", &OrbitCamera::distance)
        .field("height", &OrbitCamera::height)
        .field("pitch", &OrbitCamera::pitch)
        .field("yaw", &OrbitCamera::yaw)
        .field("turnSpeed", &OrbitCamera::turnSpeed)
        .field("leftKey", &OrbitCamera::leftKey)
        .field("rightKey", &OrbitCamera::rightKey);
}

}  // namespace engine
