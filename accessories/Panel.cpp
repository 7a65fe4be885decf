#include "accessories/Panel.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace slammed {

void Panel::Start() {
    // A car shown where its buttons are missing still eases shut; it just cannot be opened,
    // and that is no fault worth a log line.
    if (!myButton) {
        engine::Object* found = engine::FindObject(buttonName_);
        if (!found) return;
        myButton = found->transform();
    }
    auto* button = myButton->object().GetComponent<engine::Button>();
    if (!button) return;
    button->AddListener([self = engine::Ref<Panel>(this)] { self->AbrirFecharPortaMalas(); });
}

void Panel::Update() {
    engine::Transform* part = PortaMalas.get();
    if (!part) return;
    const engine::Quat target = engine::Quat::Euler(isOpened ? RotacIncial : RotacFinal);
    part->setLocalRotation(
        engine::Quat::Nlerp(part->localRotation(), target, engine::Time::deltaTime()));
}

}  // namespace slammed
