/*
 * Setters clamp the value as they store it, and Value() clamps again on reading because the public
 * ends can change without a setter.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Clamp(float v, float a, float b) {
    if (std::isnan(v)) return a;
    // std::clamp needs its low bound first, so reversed ends are put in order here.
    return std::clamp(v, std::min(a, b), std::max(a, b));
}
}  // namespace

float Slider::Value() const {
    return Clamp(value_, minValue, maxValue);
}
void Slider::SetValue(float v) {
    value_ = Clamp(v, minValue, maxValue);
}
void Slider::SetMinValue(float v) {
    minValue = v;
    value_ = Clamp(value_, minValue, maxValue);
}
void Slider::SetMaxValue(float v) {
    maxValue = v;
    value_ = Clamp(value_, minValue, maxValue);
}
void Slider::Describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value_);
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. Reversed ends work: 7.5 between 10 and 0 gives 0.25.
    return maxValue == minValue ? 0.0f : (Value() - minValue) / (maxValue - minValue);
}
void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue));
}

}  // namespace engine
