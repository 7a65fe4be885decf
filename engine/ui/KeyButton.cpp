#include "engine/ui/KeyButton.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace engine {

void KeyButton::Start() {
    if (mode != Mode::Press) return;
    auto* button = object().GetComponent<Button>();
    if (!button) return;
    // The key is read when the click comes, so a key renamed later presses the new one.
    button->AddListener([self = Ref<KeyButton>(this)] {
        if (!self->key.empty()) World::current().input().PressOnScreen(self->key);
    });
}

void KeyButton::Update() {
    if (mode != Mode::Hold) return;
    auto* button = object().GetComponent<Button>();
    const bool down = button && button->state() == Button::State::Pressed && !key.empty();
    // A key renamed while held lets go of the old one first.
    if (!holding_.empty() && (!down || holding_ != key)) release();
    if (down && holding_.empty()) {
        holding_ = key;
        World::current().input().HoldOnScreen(holding_);
    }
}

void KeyButton::OnDisable() {
    release();
}

void KeyButton::release() {
    if (holding_.empty()) return;
    World::current().input().ReleaseOnScreen(holding_);
    holding_.clear();
}

void KeyButton::Describe(TypeBuilder<KeyButton>& t) {
    t.field("key", &KeyButton::key).enumField("mode", &KeyButton::mode, {"Press", "Hold"});
}

}  // namespace engine
