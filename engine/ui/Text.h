#pragma once
// A text label, drawn in DejaVu Sans (any Unicode text), wrapped to its Rect's width.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Text : public Component {
public:
    enum class Alignment : std::int32_t { Left, Center, Right };

    std::string text;
    std::int32_t fontSize = 28;  // canvas units
    Vec4 color{1, 1, 1, 1};
    Alignment alignment = Alignment::Center;
};

}  // namespace engine
