#pragma once
// A showroom browser: at its start it makes one hidden copy of each template, at the world
// origin with the browser's rotation, shows the first, and its two buttons step through the
// copies, wrapping at both ends. With fewer than two templates it makes nothing and the
// buttons do nothing. It reads and stores no game state.
#include "engine/core/Array.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"

namespace slammed {

class selecao : public engine::Component {
public:
    engine::Array<engine::Template> _myPrefabs;
    engine::Array<engine::Ref<engine::Object>> _myObjects;  // the copies, made at the start
    std::int32_t _currentIndex = 0;
    engine::Ref<engine::Button> _nextButton;
    engine::Ref<engine::Button> _previousButton;
    engine::Ref<engine::Object> _nextObject;      // the copy on show
    engine::Ref<engine::Object> _previousObject;  // the one on show before the last step

    void OnEnable() override;
    void Start() override;

    void Next();
    void Previous();
    void Select();

    static void Describe(engine::TypeBuilder<selecao>& t);

private:
    // Each button gets its listener once: re-enabling must not make one press step twice.
    bool nextListening_ = false;
    bool previousListening_ = false;
};

}  // namespace slammed
