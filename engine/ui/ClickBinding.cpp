#include "engine/ui/ClickBinding.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace engine {

void ClickBinding::Start() {
    if (!button) return;  // a scene without that button: nothing to bind
    Button& b = *button;
    Ref<ClickBinding> self(*this);
    b.AddListener([self] {
        ClickBinding* me = self.get();
        if (me && me->enabled() && me->object().activeInHierarchy()) me->onClick.Invoke();
    });
}

}  // namespace engine
