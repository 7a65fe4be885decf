#pragma once
// A slider: a value kept inside [minValue, maxValue]; dragged with the pointer.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;

    float Value() const;
    void SetValue(float v);
    // Setting an end clamps the value into the new range, as a slider does.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    // Where the value sits in the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    static void Describe(TypeBuilder<Slider>& t);

private:
    float value_ = 0;
};

}  // namespace engine
