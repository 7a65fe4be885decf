/*
 * Turns the fill settings into the rectangle to draw, scaling one side by the clamped fraction.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Image::drawnFraction() const {
    if (type != Type::Filled) return 1.0f;
    // std::clamp would hand NaN back unchanged.
    if (std::isnan(fillAmount)) return 0.0f;
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

Image::Area Image::drawnArea(Area full) const {
    const float f = drawnFraction();
    if (type != Type::Filled) return full;
    if (fillMethod == FillMethod::Vertical) {
        const float h = full.h * f;
        // With y pointing down, a bottom origin moves the top: y 10, height 40 and fraction 0.25
        // give y 40, height 10.
        return fillOrigin == 1 ? Area{full.x, full.y, full.w, h}
                               : Area{full.x, full.y + full.h - h, full.w, h};
    }
    const float w = full.w * f;
    return fillOrigin == 1 ? Area{full.x + full.w - w, full.y, w, full.h}
                           : Area{full.x, full.y, w, full.h};
}

}  // namespace engine
