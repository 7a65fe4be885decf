#pragma once
// A button. A click reaches it only when its object is active in the hierarchy and the
// button is enabled and interactable; it then runs the calls bound in the scene file, then
// the listeners code added, each under the failure rule (one failing call stops only itself).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Bindings.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    Bindings onClick;

    // Listeners are kept for the life of the button; there is no removal.
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // Returns whether the click reached the button.
    bool Click();

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
