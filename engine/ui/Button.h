#pragma once
// A button. A click reaches it only when its object is active in the hierarchy and the
// button is enabled and interactable; it then runs the calls bound in the scene file, then
// the listeners code added, each under the failure rule (one failing call stops only itself).
#include <functional>
#include <vector>

#include "engine/core/Bindings.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    Bindings onClick;
    // Tints of the Image on the same object, by state.
    Vec4 normalColor{1, 1, 1, 1};
    Vec4 highlightedColor{0.9f, 0.9f, 0.9f, 1};
    Vec4 pressedColor{0.7f, 0.7f, 0.7f, 1};
    Vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

    enum class State { Normal, Highlighted, Pressed, Disabled };
    State state() const;

    // Listeners are kept for the life of the button; there is no removal.
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // Returns whether the click reached the button.
    bool Click();

private:
    friend class UiSystem;
    std::vector<std::function<void()>> listeners_;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace engine
