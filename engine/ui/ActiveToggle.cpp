/*
 * Flips the target's active state on each button click and keeps the label in step with it.
 */
#include "engine/ui/ActiveToggle.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {

void ActiveToggle::Start() {
    if (auto* b = object().GetComponent<Button>()) {
        // The button never drops listeners, so this one may outlive the component and must look it
        // up each time.
        Ref<ActiveToggle> self(*this);
        b->AddListener([self] {
            if (ActiveToggle* me = self.get(); me && me->isActiveAndEnabled()) me->Toggle();
        });
    }
    Show();
}

void ActiveToggle::Toggle() {
    Object& o = *target;
    o.SetActive(!o.activeSelf());
    Show();
}

void ActiveToggle::Show() {
    const bool on = target->activeSelf();
    if (label) label->text = on ? onText : offText;
}

}  // namespace engine
