/*
 * Gives components static access to the current world's TimeState, and filters the values they may
 * write to it. The getters and accepted writes go through World::current(), which aborts when no
 * world exists.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace detail {
double SteadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace detail

float Time::ClampScale(float scale) {
    if (!(scale > 0)) return 0;  // also NaN
    // Both 250 and infinity give 100.
    return scale < kMaxTimeScale ? scale : kMaxTimeScale;
}

float Time::deltaTime() {
    return World::current().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::current().time().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(World::current().time().time);
}
float Time::timeScale() {
    return World::current().time().timeScale;
}
void Time::setTimeScale(float scale) {
    // Dropped here because ClampScale would turn NaN into 0 and stop the clock.
    if (std::isnan(scale)) return;
    World::current().time().timeScale = ClampScale(scale);
}
float Time::fixedDeltaTime() {
    return World::current().time().fixedDeltaTime;
}
void Time::setFixedDeltaTime(float step) {
    if (!std::isfinite(step)) return;
    // Zero and negative steps become 0.0001, so fixed steps can't be switched off here; that takes
    // a direct write to TimeState.
    World::current().time().fixedDeltaTime = step > kMinFixedDeltaTime ? step : kMinFixedDeltaTime;
}
long long Time::frameCount() {
    return World::current().time().frameCount;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(detail::SteadyNow() - World::current().realStart());
}

}  // namespace engine
