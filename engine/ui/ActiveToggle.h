#pragma once
// A switch on a button: each click turns `target` on or off, and `label` says which, so a
// scene can offer a component that works while enabled (the soft-shadow switch) as a control.
//   {"type": "ActiveToggle", "fields": {"target": "@Sombras", "label": "@Canvas/Sombra/Texto#Text",
//     "onText": "Sombras suaves: sim", "offText": "Sombras suaves: não"}}
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;
class Text;

class ActiveToggle : public Component {
public:
    Ref<Object> target;
    Ref<Text> label;
    std::string onText = "On";
    std::string offText = "Off";

    void Start() override;
    void Toggle();  // also bindable

private:
    void Show();
};

}  // namespace engine
