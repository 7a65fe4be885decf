/*
 * Delivers clicks to bound calls and listeners, and derives the visual state from the pointer
 * flags.
 */
#include "engine/ui/Button.h"

#include "engine/core/World.h"

namespace engine {

bool Button::Click() {
    if (!object().activeInHierarchy() || !enabled() || !interactable) return false;
    onClick.Invoke();
    // Copied: a listener may add listeners.
    const auto listeners = listeners_;
    for (const auto& l : listeners) World::Guard(this, "onClick listener", l);
    return true;
}

Button::State Button::state() const {
    if (!interactable || !enabled()) return State::Disabled;
    // Pressed needs the pointer still over the button; held but dragged off, it shows Normal.
    if (pressed_ && hovered_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

}  // namespace engine
