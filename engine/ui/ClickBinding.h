#pragma once
// Binds calls of its own file to a button of another: a car template spawned at run time puts
// its operations (the skin's `skin`, say) on a button of the scene it is placed in, which the
// scene file cannot name because the car is not there when the scene is checked.
//   {"type": "ClickBinding", "fields": {"button": "@/Canvas/Skin#Button",
//     "onClick": [{"target": "@Car05/Body", "component": "URL_texture", "call": "skin"}]}}
// The calls run after the button's own, while this component is enabled on an active object;
// once it is destroyed the button forgets nothing but calls nothing of it.
#include "engine/core/Bindings.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;

class ClickBinding : public Component {
public:
    Ref<Button> button;
    Bindings onClick;

    void Start() override;
};

}  // namespace engine
