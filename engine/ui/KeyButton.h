#pragma once
// An on-screen key: the Button on the same object presses `key` when clicked (Press), or
// holds it while the pointer is down on the button (Hold). Components read the key as if it
// came from the keyboard, so a touch screen reaches every key switch without changing them.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class KeyButton : public Component {
public:
    enum class Mode : std::int32_t { Press, Hold };

    std::string key;
    Mode mode = Mode::Press;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<KeyButton>& t);

private:
    void release();
    std::string holding_;  // the key this control holds now; empty when none
};

}  // namespace engine
