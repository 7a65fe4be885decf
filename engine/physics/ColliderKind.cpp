// Collider fields: "@Path#BoxCollider" names that collider of the object, "@Path" its first
// collider of any type; null leaves none. A collider reference is to the base type, which no
// scene names, so the core component kind (exact types only) does not serve.
#include <nlohmann/json.hpp>
#include <typeindex>

#include "engine/core/FieldKind.h"
#include "engine/core/Handle.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

using nlohmann::json;

namespace {

bool IsCollider(const std::type_info& t) {
    static const std::type_index kinds[] = {typeid(BoxCollider), typeid(SphereCollider),
                                            typeid(CapsuleCollider), typeid(MeshCollider),
                                            typeid(WheelCollider)};
    for (const std::type_index& k : kinds)
        if (k == std::type_index(t)) return true;
    return false;
}

struct Target {
    std::string path, type;  // type empty: any collider
};
Target Split(const std::string& s) {
    const auto hash = s.find('#');
    if (hash == std::string::npos) return {s.substr(1), {}};
    return {s.substr(1, hash - 1), s.substr(hash + 1)};
}

std::string CheckCollider(const json& v, const FieldInfo&, CheckContext& ctx, std::any&) {
    if (v.is_null()) return {};
    if (!v.is_string() || v.get<std::string>().rfind("@", 0) != 0)
        return "expected a reference \"@Path/To/Object\" or null, got " + DescribeJson(v);
    const std::string s = v.get<std::string>();
    Target t = Split(s);
    const bool namedType = !t.type.empty();
    if (namedType && !(Registry::instance().Find(t.type) &&
                       IsCollider(*Registry::instance().Find(t.type)->cppType)))
        return "expects a collider, the reference names " + t.type;
    // "@/Path" is the scene's object: in a scene file the same as "@Path"; a template's is
    // looked up when it is made.
    if (!t.path.empty() && t.path.front() == '/') {
        t.path.erase(0, 1);
        if (t.path.empty() || t.path.front() == '/' || t.path.back() == '/' ||
            t.path.find("//") != std::string::npos)
            return "reference \"" + s + "\" names no object";
        if (ctx.InTemplate()) return {};
    }
    const auto* types = ctx.ObjectTypes(t.path);
    if (!types)
        return "reference \"" + s + "\" leads nowhere: no object \"" + t.path + "\" in this file";
    for (const TypeInfo* type : *types)
        if (IsCollider(*type->cppType) && (!namedType || type->name == t.type)) return {};
    return "reference \"" + s + "\" leads nowhere: \"" + t.path + "\" has no " +
           (namedType ? t.type + " component" : std::string("collider"));
}

void AssignCollider(void* at, const json& v, const std::any&, const FieldInfo& f,
                    AssignContext& ctx) {
    auto& ref = *static_cast<RefBase*>(at);
    ref.setHandle({});
    if (v.is_null()) return;
    const Target t = Split(v.get<std::string>());
    Object* o = ctx.ObjectAt(t.path);
    // Only a template's scene reference gets here unresolved (the rest was checked): a scene
    // without that collider does not offer what it drives, and nothing is said, as for any
    // reference.
    if (!o) return;
    for (auto& c : o->components())
        if (IsCollider(typeid(*c)) && (t.type.empty() || t.type == c->typeName())) {
            ref.setHandle(c->handle());
            return;
        }
}

PrintedJson PrintCollider(const void* at, const FieldInfo&) {
    void* p = HandleTable::Resolve(static_cast<const RefBase*>(at)->handle());
    if (!p) return nullptr;
    auto* c = static_cast<Component*>(p);
    return "@" + c->object().path() + "#" + c->typeName();
}

}  // namespace

void RegisterColliderKind() {
    FieldKinds::Add(typeid(Ref<Collider>), {CheckCollider, AssignCollider, PrintCollider});
}

}  // namespace engine
