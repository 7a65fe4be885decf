#pragma once
// A UI image. As a filled image only the part given by fillAmount (0 to 1) is drawn,
// growing from fillOrigin along fillMethod.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Image : public Component {
public:
    enum class Type : std::int32_t { Simple, Sliced, Tiled, Filled };
    enum class FillMethod : std::int32_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Vec4 color{1, 1, 1, 1};
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    std::int32_t fillOrigin = 0;
    float fillAmount = 1.0f;

    // What is drawn: the fill clamped to [0, 1], or all of it when not filled.
    float drawnFraction() const;
    // The part of `full` that is drawn: a filled image grows from its origin (horizontal:
    // 0 left, 1 right; vertical: 0 bottom, 1 top). Radial fills are drawn as horizontal.
    struct Area {
        float x, y, w, h;
    };
    Area drawnArea(Area full) const;
};

}  // namespace engine
