#pragma once
// Scene and template files: read, parse with line numbers, check whole, then create objects.
// Engine-internal; the format is documented in docs/scene-format.md.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"

namespace engine {

class World;

// One error naming file, line, object and field.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FieldValue {
    const FieldInfo* field = nullptr;
    nlohmann::json value;
    std::vector<Template> templates;  // Template fields: resolved, in element order
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldValue> fields;
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{};
    Vec3 rotation{};  // Euler degrees
    Vec3 scale{1, 1, 1};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

// JSON text with the line of every value, keyed by JSON pointer.
struct ParsedJson {
    std::string file;
    nlohmann::json root;
    std::map<std::string, int> lines;
};

// Finds "template:NAME" targets; throws SceneError when there is none or it is broken.
using TemplateLookup = std::function<Template(const std::string& name)>;

ParsedJson ParseJson(const std::string& file, const std::string& text);
// A scene file: {"objects": [...]}. A template file: {"object": {...}}.
std::vector<ObjectDesc> CheckScene(const ParsedJson& json, const TemplateLookup& templates);
ObjectDesc CheckTemplate(const ParsedJson& json, const TemplateLookup& templates);

// Creates the objects (waking them together once all references are set) and returns the
// roots. `placeRoot` may move the single root of a template before it wakes.
std::vector<Object*> CreateObjects(World& world, const std::vector<const ObjectDesc*>& roots,
                                   const std::function<void(Object&)>& placeRoot = {});

std::string ReadFile(const std::string& path);  // throws SceneError when unreadable

}  // namespace engine
