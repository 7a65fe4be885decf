#pragma once
// Field kinds: how a scene file's JSON value becomes a field of one C++ type, and how the
// harness prints it back. Each layer adds its own kinds once (from RegisterEngineTypes, in any
// order with the types): core the numbers, texts, vectors, colours, enumerations and
// references; scene templates and calls; audio sounds. The scene checker, the scene creator and
// `print field` only look kinds up here, so a new kind is one file:
//
//   std::string CheckCurve(const nlohmann::json& v, const FieldInfo& f, CheckContext& c,
//                          std::any& kept);   // "" when v fits, else the error text
//   void AssignCurve(void* at, const nlohmann::json& v, const std::any& kept,
//                    const FieldInfo& f, AssignContext& c);
//   PrintedJson PrintCurve(const void* at, const FieldInfo& f);
//   void RegisterCurveKind() { FieldKinds::Add(typeid(Curve), {CheckCurve, AssignCurve,
//   PrintCurve}); }
//
// Engine-internal: component headers include engine/core/Registry.h, never this.
#include <any>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Template.h"

namespace engine {

class Object;
struct FieldInfo;
struct TypeInfo;

// What `print field` writes: floats kept as 32-bit floats so they print shortest.
using PrintedJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                         std::int64_t, std::uint64_t, float>;

// What checking a value may ask of the file being checked; implemented by engine/scene.
class CheckContext {
public:
    // The component types on the object at `path` ("A/B") of this file; nullptr when the file
    // has no such object.
    virtual const std::vector<const TypeInfo*>* ObjectTypes(const std::string& path) const = 0;
    // True for a template file: its "@/Path" references name objects of the scene it will be
    // placed in, which only exist when it is made.
    virtual bool InTemplate() const = 0;
    // The checked template NAME, or an empty one with the reason in `error`.
    virtual Template FindTemplate(const std::string& name, std::string& error) = 0;
    // The error returned next is on the line of this key of the value being checked (a call's
    // "target"), not on the value's own line.
    virtual void PointAt(const std::string& key) = 0;

protected:
    ~CheckContext() = default;
};

// What assigning a checked value may ask of the objects being created.
class AssignContext {
public:
    // "A/B" of the file being made; "/A/B" also of the scene a template is placed in.
    virtual Object* ObjectAt(const std::string& path) const = 0;  // nullptr: none

protected:
    ~AssignContext() = default;
};

struct FieldKind {
    // "" when the value fits the field, else the error text ("expected a number, got ...").
    // What the check found (a template) may be kept for assign.
    std::string (*check)(const nlohmann::json& value, const FieldInfo& field, CheckContext& ctx,
                         std::any& kept) = nullptr;
    void (*assign)(void* at, const nlohmann::json& value, const std::any& kept,
                   const FieldInfo& field, AssignContext& ctx) = nullptr;
    PrintedJson (*print)(const void* at, const FieldInfo& field) = nullptr;
    // Set for a kind whose value is a list of elements (calls): the file gives an array, each
    // element is checked alone, and assign appends it after `clear` emptied the field.
    void (*clear)(void* at) = nullptr;
};

namespace FieldKinds {
// Adding a kind again replaces it (tests set up more than once).
void Add(std::type_index type, FieldKind kind);
const FieldKind* Find(std::type_index type);  // nullptr when there is none
}  // namespace FieldKinds

// The kind for a C++ type; none is a fault in the engine (std::logic_error naming the type).
const FieldKind& KindOf(std::type_index type);

// Numbers, texts, vectors, colours, enumerations, object, transform and component references.
void RegisterCoreKinds();

// For kinds' error texts: "null", "a boolean", "an integer", "the text \"x\"", ...
std::string DescribeJson(const nlohmann::json& v);

}  // namespace engine
