/*
 * Keeps a process-wide list of classes, with pointers to their static fields and the values those
 * held when first registered. Register copies the values out through Read, and ResetAll writes
 * them back through the same pointers.
 */
#include "engine/core/StaticState.h"

namespace engine {
namespace {
// A function-local static, so a Register call from another file's static initialiser still finds
// the list built.
std::vector<StaticState::Class>& registry() {
    static std::vector<StaticState::Class> r;
    return r;
}

StaticState::Value Read(const StaticState::FieldPtr& ptr) {
    return std::visit([](auto* p) { return StaticState::Value(*p); }, ptr);
}
}  // namespace

void StaticState::Register(std::string className, std::vector<Field> fields,
                           std::function<void()> reset) {
    Class* existing = nullptr;
    for (auto& c : registry())
        if (c.name == className) existing = &c;
    std::vector<Value> starts;
    starts.reserve(fields.size());
    for (const Field& f : fields) {
        // Registering again (each test world does) must not capture values the game changed.
        const Value* kept = nullptr;
        if (existing)
            for (std::size_t i = 0; i < existing->fields.size(); ++i)
                if (existing->fields[i].ptr == f.ptr) kept = &existing->starts[i];
        // A field first registered at 3 and since changed to 7 keeps 3; a field new to the class
        // takes its present value.
        starts.push_back(kept ? *kept : Read(f.ptr));
    }
    if (existing) {
        existing->fields = std::move(fields);
        existing->reset = std::move(reset);
        existing->starts = std::move(starts);
        return;
    }
    registry().push_back(
        {std::move(className), std::move(fields), std::move(reset), std::move(starts)});
}

void StaticState::ResetAll() {
    for (auto& c : registry()) {
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            std::visit(
                [&](auto* p) { *p = std::get<std::remove_pointer_t<decltype(p)>>(c.starts[i]); },
                c.fields[i].ptr);
        // Runs after the fields are restored, so the extra work sees their start values.
        if (c.reset) c.reset();
    }
}

const std::vector<StaticState::Class>& StaticState::classes() {
    return registry();
}

// The pointer holds until a new class is registered, which can move the entries.
const StaticState::Class* StaticState::Find(const std::string& className) {
    for (auto& c : registry())
        if (c.name == className) return &c;
    return nullptr;
}

}  // namespace engine
