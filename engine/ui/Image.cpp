#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Image::drawnFraction() const {
    if (type != Type::Filled) return 1.0f;
    if (std::isnan(fillAmount)) return 0.0f;
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace engine
