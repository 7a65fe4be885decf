#pragma once
// How the harness writes values: JSON, with floats as the shortest text that reads back as
// the same 32-bit float, always with a decimal point or exponent so a float never reads as an
// integer ("0.0", "36000.0", "0.1").
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/FieldKind.h"

namespace engine {
class Component;
struct FieldInfo;
}  // namespace engine

namespace app {

using PrintJson = engine::PrintedJson;

PrintJson FieldToJson(const engine::FieldInfo& field, engine::Component& component);
PrintJson StateToJson(const std::string& className);  // null when no such class

}  // namespace app
