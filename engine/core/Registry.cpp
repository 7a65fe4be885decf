/*
 * Keeps the process-wide list of component types and looks them up by name or C++ type. Every
 * lookup is a linear scan that returns null when nothing matches.
 */
#include "engine/core/Registry.h"

#include "engine/core/TypeNames.h"

namespace engine {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

Registry& Registry::instance() {
    static Registry r;
    return r;
}

// An entry matches on either name or type, and is then emptied for the caller to describe again.
// Pointers to its old fields and operations do not survive that.
TypeInfo& Registry::create(const std::string& name, const std::type_info& type) {
    for (auto& t : types_)
        if (t->name == name || *t->cppType == type) {
            // Registering twice (tests set up more than once) keeps one entry.
            t->fields.clear();
            t->operations.clear();
            t->name = name;
            t->cppType = &type;
            return *t;
        }
    // Each entry has its own heap allocation, so references to it stay valid as the list grows.
    types_.push_back(std::make_unique<TypeInfo>());
    TypeInfo& t = *types_.back();
    t.name = name;
    t.cppType = &type;
    RegisterTypeName(type, name);
    return t;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* Registry::Find(const std::type_info& type) const {
    for (auto& t : types_)
        if (*t->cppType == type) return t.get();
    return nullptr;
}

}  // namespace engine
