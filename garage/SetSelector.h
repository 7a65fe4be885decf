#pragma once
// What the garage's selectors share. A choice steps within `count` items and wraps at both
// ends, as the showroom browser does; an index from outside (a stored value) steps back in.
// The wheel and sound-box selectors follow an index of the game state: Next and Previous
// step it within the sets their list holds, and every frame ShowOnly leaves entry k alone
// active before each adds what it shows of set k.
#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace slammed {

// index + 1, or 0 from the last item or from outside 0..count - 1.
int StepNext(int index, int count);
// index - 1, or the last item (count - 1) from the first or from outside.
int StepPrevious(int index, int count);

// For each entry in order: entry i inactive, then entry k active. Entry k alone is left
// active; a bad k stops it after entry 0, a missing entry where it is reached.
void ShowOnly(engine::Array<engine::Ref<engine::Object>>& entries, int k);

class SetSelector : public engine::Component {
public:
    // With no complete set in the list the choice stays as it is.
    void Next();
    void Previous();

    template <class Self>
    static void Describe(engine::TypeBuilder<Self>& t) {
        t.op("Next", &Self::Next).op("Previous", &Self::Previous);
    }

protected:
    virtual std::int32_t& Choice() = 0;  // the index in the game state
    virtual int Sets() const = 0;        // the complete sets the list holds
};

}  // namespace slammed
