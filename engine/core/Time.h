#pragma once
// Frame time and the game clock, as components read them. "Scaled" time follows the time
// scale; at scale 0 the clock, scaled waits and fixed steps stand still.

namespace engine {

struct TimeState {
    double time = 0;  // scaled seconds since start, as of the start of this frame
    double unscaledTime = 0;
    float deltaTime = 0;  // scaled; the fixed step while FixedUpdate runs
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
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
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float step);
    static long long frameCount();
    static float realtimeSinceStartup();
};

}  // namespace engine
