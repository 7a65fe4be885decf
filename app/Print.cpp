/*
 * Builds JSON from live values found through the engine's field tables: a component field prints
 * by its kind, an array field element by element.
 */
#include "app/Print.h"

#include "engine/core/FieldKind.h"
#include "engine/core/Registry.h"
#include "engine/core/StaticState.h"

namespace app {

PrintJson FieldToJson(const engine::FieldInfo& f, engine::Component& c) {
    void* at = f.address(c);
    if (!f.isArray) return f.kind().print(at, f);
    PrintJson out = PrintJson::array();
    for (std::size_t i = 0; i < f.length(at); ++i)
        out.push_back(f.kind().print(f.element(at, i), f));
    return out;
}

PrintJson StateToJson(const std::string& className) {
    const auto* cls = engine::StaticState::Find(className);
    if (!cls) return nullptr;
    PrintJson out = PrintJson::object();
    // field.ptr is a variant of typed pointers; visit reads the current value through whichever
    // one it holds.
    for (const auto& field : cls->fields)
        std::visit([&](auto* p) { out[field.name] = *p; }, field.ptr);
    return out;
}

}  // namespace app
