/*
 * Gives types readable names for log lines. A registered name is used as it stands; otherwise the
 * first lookup demangles the C++ name, shortens it and stores it in the same map.
 */
#include "engine/core/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>

#include "engine/core/Ref.h"

namespace engine {
namespace {
std::map<std::type_index, std::string>& names() {
    static std::map<std::type_index, std::string> m;
    return m;
}
}  // namespace

void RegisterTypeName(const std::type_info& type, std::string name) {
    names()[std::type_index(type)] = std::move(name);
}

// Map entries don't move, so the pointer stays good until RegisterTypeName replaces that type's
// name.
const char* TypeNameOf(const std::type_info& type) {
    auto& m = names();
    auto it = m.find(std::type_index(type));
    if (it == m.end()) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> d(
            abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
        // "engine::Door" becomes "Door". Template names stay whole, as their last "::" may lie
        // inside an argument.
        std::string name = status == 0 && d ? d.get() : type.name();
        // Log lines name the class, not its namespaces.
        if (auto colons = name.rfind("::");
            colons != std::string::npos && name.find('<') == std::string::npos)
            name = name.substr(colons + 2);
        it = m.emplace(std::type_index(type), std::move(name)).first;
    }
    return it->second.c_str();
}

namespace detail {
const char* ComponentTypeName(const std::type_info& type) {
    return TypeNameOf(type);
}
}  // namespace detail

}  // namespace engine
