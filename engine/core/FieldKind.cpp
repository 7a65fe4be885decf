/*
 * Keeps the table that maps a C++ type to its check, assign and print functions, and words JSON
 * values for error texts. Kinds must be added before a field first asks for its own, since KindOf
 * throws when there is none.
 */
#include "engine/core/FieldKind.h"

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Registry.h"

namespace engine {

namespace {
// Built on first use, so it does not depend on the order of static initialisation.
std::map<std::type_index, FieldKind>& Table() {
    static std::map<std::type_index, FieldKind> table;
    return table;
}
}  // namespace

void FieldKinds::Add(std::type_index type, FieldKind kind) {
    Table()[type] = kind;
}

const FieldKind* FieldKinds::Find(std::type_index type) {
    auto it = Table().find(type);
    return it == Table().end() ? nullptr : &it->second;
}

const FieldKind& KindOf(std::type_index type) {
    if (const FieldKind* k = FieldKinds::Find(type)) return *k;
    throw std::logic_error(std::string("no field kind for the C++ type ") + type.name());
}

const FieldKind& FieldInfo::kind() const {
    // Looked up once and remembered. The pointer stays valid because map entries do not move and
    // Add overwrites them in place.
    if (!kind_) kind_ = &KindOf(*kindType);
    return *kind_;
}

std::string DescribeJson(const nlohmann::json& v) {
    using nlohmann::json;
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "the text " + v.dump();
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

}  // namespace engine
