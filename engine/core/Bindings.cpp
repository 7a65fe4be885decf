/*
 * Runs bound calls in order, finding each target component just before its call; a missing one is
 * logged and the rest still run.
 */
#include "engine/core/Bindings.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

void Bindings::Invoke() const {
    for (const Binding& b : calls) {
        Component* target = nullptr;
        if (Object* o = b.target.get())
            for (auto& c : o->components())
                if (typeid(*c) == *b.type->cppType) {
                    target = c.get();
                    break;
                }
        if (!target) {
            World::LogFailure(nullptr, (b.type->name + "." + b.operation->name).c_str(),
                              MissingReference("bound target"));
            continue;
        }
        World::Guard(target, b.operation->name.c_str(), [&] { b.operation->call(*target, b.arg); });
    }
}

}  // namespace engine
