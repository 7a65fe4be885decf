// Material and shader fields: "material:NAME" is assets/resources/NAME.json, "shader:NAME" is
// assets/shaders/NAME.vert and .frag; null leaves none.
#include "engine/render/ResourceKinds.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/FieldKind.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace engine {

using nlohmann::json;

namespace {

const std::string kMaterial = "material:";
const std::string kShader = "shader:";

// The name after the prefix, or "" when v is not such a text.
std::string NameAfter(const json& v, const std::string& prefix) {
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    // "material:Stone" gives "Stone"; a bare "material:" gives "", which the check functions
    // refuse just like a wrong prefix.
    if (!v.is_string() || v.get<std::string>().rfind(prefix, 0) != 0) return {};
    return v.get<std::string>().substr(prefix.size());
}

// Returns the reason for a refusal, or empty when the value is fine. The material found goes to
// AssignMaterial through kept, so it is looked up once; for null, kept is left untouched and the
// field ends up null.
std::string CheckMaterial(const json& v, const FieldInfo&, CheckContext&, std::any& kept) {
    if (v.is_null()) return {};
    const std::string name = NameAfter(v, kMaterial);
    if (name.empty()) return "expected \"material:NAME\" or null, got " + DescribeJson(v);
    try {
        std::shared_ptr<Material> m = Materials::Find(name);
        if (!m) return "no material \"" + name + "\" (NAME.json in assets/resources)";
        kept = m;
    } catch (const std::runtime_error& e) {
        // A runtime_error from the lookup becomes the field's message; other exceptions pass
        // through.
        return e.what();
    }
    return {};
}
void AssignMaterial(void* at, const json&, const std::any& kept, const FieldInfo&, AssignContext&) {
    auto& m = *static_cast<std::shared_ptr<Material>*>(at);
    // any_cast needs the exact type CheckMaterial stored; if the two differed it would throw
    // std::bad_any_cast.
    m = kept.has_value() ? std::any_cast<std::shared_ptr<Material>>(kept) : nullptr;
}
PrintedJson PrintMaterial(const void* at, const FieldInfo&) {
    const auto& m = *static_cast<const std::shared_ptr<Material>*>(at);
    return m ? PrintedJson(kMaterial + m->name()) : PrintedJson(nullptr);
}

// Tests only that the files are there, so it needs no GL context; a compile error surfaces later,
// in Shaders::Get.
std::string CheckShader(const json& v, const FieldInfo&, CheckContext&, std::any&) {
    if (v.is_null()) return {};
    const std::string name = NameAfter(v, kShader);
    if (name.empty()) return "expected \"shader:NAME\" or null, got " + DescribeJson(v);
    if (!Shaders::Exists(name))
        return "no shader \"" + name + "\" (NAME.vert and NAME.frag in assets/shaders)";
    return {};
}
// CheckShader keeps nothing, so the name is resolved again here; the field becomes null if the
// files have gone since the check.
void AssignShader(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    *static_cast<std::shared_ptr<Shader>*>(at) =
        v.is_null() ? nullptr : Shaders::Find(NameAfter(v, kShader));
}
PrintedJson PrintShader(const void* at, const FieldInfo&) {
    const auto& s = *static_cast<const std::shared_ptr<Shader>*>(at);
    return s ? PrintedJson(kShader + s->name()) : PrintedJson(nullptr);
}

}  // namespace

void RegisterResourceKinds() {
    FieldKinds::Add(typeid(std::shared_ptr<Material>),
                    {CheckMaterial, AssignMaterial, PrintMaterial});
    FieldKinds::Add(typeid(std::shared_ptr<Shader>), {CheckShader, AssignShader, PrintShader});
}

}  // namespace engine
