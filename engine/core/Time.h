#pragma once
// Frame time and the game clock, as components read them. "Scaled" time follows the time
// scale; at scale 0 the clock, scaled waits and fixed steps stand still.

namespace engine {

// The largest time scale. With the longest frame (maximumDeltaTime) it still bounds the fixed
// steps one frame owes: 100 x 1/3 s at the default step is about 1,700 steps.
inline constexpr float kMaxTimeScale = 100;
// The shortest fixed step Time::setFixedDeltaTime accepts.
inline constexpr float kMinFixedDeltaTime = 0.0001f;
// A frame runs at most this many fixed steps and drops the time it still owes, so a short step
// at a large scale slows the simulation down instead of stalling the frame. It never bites at
// the default step (see kMaxTimeScale).
inline constexpr int kMaxFixedStepsPerFrame = 2000;
// Waits and steps compare sums of frame times; this absorbs the rounding of those sums.
inline constexpr double kClockEpsilon = 1e-6;

struct TimeState {
    double time = 0;  // scaled seconds since start, as of the start of this frame
    double unscaledTime = 0;
    float deltaTime = 0;  // scaled; the fixed step while FixedUpdate runs
    float unscaledDeltaTime = 0;
    float timeScale = 1;                   // 0 to kMaxTimeScale
    float fixedDeltaTime = 0.02f;          // 0 runs no fixed steps (tests use it)
    float maximumDeltaTime = 1.0f / 3.0f;  // caps the fixed steps one long frame can owe
    double fixedAccumulator = 0;
    long long frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();  // the game clock, scaled
    static float timeScale();
    // Held to 0..kMaxTimeScale; NaN is ignored.
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    // Held to at least kMinFixedDeltaTime; NaN and infinity are ignored.
    static void setFixedDeltaTime(float step);
    static long long frameCount();
    static float realtimeSinceStartup();

    // The scale a frame runs at for a stored value: NaN and negative read as 0.
    static float ClampScale(float scale);
};

namespace detail {
double SteadyNow();  // seconds on a steady clock, for realtimeSinceStartup
}  // namespace detail

}  // namespace engine
