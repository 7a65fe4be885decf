#pragma once
// Calls bound in a scene file to an event such as a button click:
//   {"target": "@Shop", "component": "SelectionCarros", "call": "Proximo"}
// Each call finds its component when invoked, so a target destroyed since then is a missing
// reference for that call alone.
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

struct TypeInfo;
struct OperationInfo;

struct Binding {
    Ref<Object> target;
    const TypeInfo* type = nullptr;
    const OperationInfo* operation = nullptr;
    std::string arg;
};

class Bindings {
public:
    void Invoke() const;
    std::vector<Binding> calls;
};

}  // namespace engine
