#pragma once
// Generation-checked handles: every object and component owns a slot; destroying it bumps
// the slot's generation, so every handle to it reads as missing from then on.
#include <cstdint>
#include <vector>

namespace engine {

struct Handle {
    std::uint32_t index = 0;  // 0 is the null handle
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class HandleTable {
public:
    static Handle Allocate(void* target);
    static void Release(Handle h);
    // The target, or nullptr when the handle is null or its target is gone.
    static void* Resolve(Handle h) {
        if (h.index == 0 || h.index >= slots().size()) return nullptr;
        const Slot& s = slots()[h.index];
        return s.generation == h.generation ? s.target : nullptr;
    }

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& slots();
};

}  // namespace engine
