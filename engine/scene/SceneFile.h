#pragma once
// Scene and template files: parsed with line numbers (JsonParse.cpp), checked whole
// (SceneCheck.cpp), then turned into objects (SceneCreate.cpp). Engine-internal; the format
// is documented in docs/scene-format.md.
#include <any>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"

namespace engine {

class World;

// One error naming file, line, object and field.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Deeper nesting than any scene needs is refused while parsing, so neither the checker's
// recursion nor a huge tree of empty arrays can run out of stack or memory.
inline constexpr int kMaxJsonDepth = 128;
// A scene or template file at most this large: the shipped ones are a few kilobytes, and the
// tree of a file takes about ten times its size in memory.
inline constexpr std::size_t kMaxSceneFileBytes = 8u << 20;
inline constexpr std::size_t kMaxObjectNameBytes = 256;

struct FieldValue {
    const FieldInfo* field = nullptr;
    nlohmann::json value;        // an array for arrays and lists (null in the file: empty)
    std::vector<std::any> kept;  // what the kind's check kept: one per element, or one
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

// JSON text with the line of every value. Lines are kept by node: the nodes of a parsed tree
// stay where they are when the tree is moved (only the root moves, and it is on line 1). They
// are only looked up for an error, so they are kept in parse order and searched then.
struct ParsedJson {
    std::string file;
    nlohmann::json root;
    std::vector<std::pair<const nlohmann::json*, int>> lines;

    int line(const nlohmann::json& v) const {
        for (const auto& [node, line] : lines)
            if (node == &v) return line;
        return 1;
    }
};

// Finds "template:NAME" targets; throws SceneError when there is none or it is broken.
using TemplateLookup = std::function<Template(const std::string& name)>;

// Throws SceneError naming file:line for bad JSON, nesting deeper than kMaxJsonDepth and a
// key given twice in one object.
ParsedJson ParseJson(const std::string& file, const std::string& text);
// A scene file: {"objects": [...]}. A template file: {"object": {...}}.
std::vector<ObjectDesc> CheckScene(const ParsedJson& json, const TemplateLookup& templates);
ObjectDesc CheckTemplate(const ParsedJson& json, const TemplateLookup& templates);

// Creates the objects (waking them together once all references are set) and returns the
// roots. `placeRoot` may move the single root of a template before it wakes.
std::vector<Object*> CreateObjects(World& world, const std::vector<const ObjectDesc*>& roots,
                                   const std::function<void(Object&)>& placeRoot = {});

// The template and call-list kinds.
void RegisterSceneKinds();

}  // namespace engine
