#pragma once
// A keyframe curve: keys by strictly rising time, each segment a cubic Hermite between two keys
// with the keys' out and in tangents (slopes per unit of time). Before the first key it holds
// the first value, after the last the last value; an empty curve reads 0.
//
// Scene files give the keys as [[time, value], ...] or [[time, value, inTangent, outTangent],
// ...], at most kMaxKeys of them.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class Curve {
public:
    static constexpr std::size_t kMaxKeys = 256;

    Curve() = default;
    // Keys must rise strictly in time; the scene check makes sure of it for files.
    explicit Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {}

    float Evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;
};

// Adds the curve kind for Curve fields.
void RegisterCurveKind();

}  // namespace engine
