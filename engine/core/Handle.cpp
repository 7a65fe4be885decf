/*
 * Hands out table slots for live targets and reuses released ones, last released first.
 */
#include "engine/core/Handle.h"

namespace engine {
namespace {
std::vector<std::uint32_t> g_free;
}

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> table(1);  // slot 0 stays empty: the null handle
    return table;
}

Handle HandleTable::Allocate(void* target) {
    auto& table = slots();
    std::uint32_t index;
    if (!g_free.empty()) {
        index = g_free.back();
        g_free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.size());
        table.push_back({});
    }
    table[index].target = target;
    return {index, table[index].generation};
}

void HandleTable::Release(Handle h) {
    // A stale or repeated release must stop here; otherwise the index would enter the free list
    // twice and two targets would share one slot.
    if (Resolve(h) == nullptr) return;
    Slot& s = slots()[h.index];
    s.target = nullptr;
    ++s.generation;
    g_free.push_back(h.index);
}

}  // namespace engine
