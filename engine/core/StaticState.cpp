#include "engine/core/StaticState.h"

namespace engine {
namespace {
std::vector<StaticState::Class>& registry() {
    static std::vector<StaticState::Class> r;
    return r;
}
}  // namespace

void StaticState::Register(std::string className, std::vector<Field> fields,
                           std::function<void()> reset) {
    for (auto& c : registry())
        if (c.name == className) {
            c.fields = std::move(fields);
            c.reset = std::move(reset);
            return;
        }
    registry().push_back({std::move(className), std::move(fields), std::move(reset)});
}

void StaticState::ResetAll() {
    for (auto& c : registry()) {
        for (auto& f : c.fields) std::visit([](auto* p) { *p = {}; }, f.ptr);
        if (c.reset) c.reset();
    }
}

const std::vector<StaticState::Class>& StaticState::classes() {
    return registry();
}

const StaticState::Class* StaticState::Find(const std::string& className) {
    for (auto& c : registry())
        if (c.name == className) return &c;
    return nullptr;
}

}  // namespace engine
