#pragma once
// Names of component types as scene files and log lines know them. The component registry
// fills this; an unregistered type falls back to its C++ name.
#include <string>
#include <typeinfo>

namespace engine {

void RegisterTypeName(const std::type_info& type, std::string name);
const char* TypeNameOf(const std::type_info& type);

}  // namespace engine
