#pragma once
// A text label.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Text : public Component {
public:
    std::string text;
};

}  // namespace engine
