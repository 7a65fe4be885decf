#include "app/Print.h"

#include "engine/core/StaticState.h"
#include "engine/scene/Registry.h"

namespace app {

using engine::FieldKind;

namespace {

std::string RefText(const engine::RefBase& ref, FieldKind kind) {
    void* p = engine::HandleTable::Resolve(ref.handle());
    if (!p) return {};
    if (kind == FieldKind::Component) {
        auto* c = static_cast<engine::Component*>(p);
        return "@" + c->object().path() + "#" + c->typeName();
    }
    return "@" + static_cast<engine::Object*>(p)->path();
}

PrintJson Element(const engine::FieldInfo& f, void* at) {
    switch (f.kind) {
        case FieldKind::Bool:
            return *static_cast<bool*>(at);
        case FieldKind::Int:
            return *static_cast<std::int32_t*>(at);
        case FieldKind::Float:
            return *static_cast<float*>(at);
        case FieldKind::Text:
            return *static_cast<std::string*>(at);
        case FieldKind::Vec2: {
            const auto& v = *static_cast<engine::Vec2*>(at);
            return PrintJson::array({v.x, v.y});
        }
        case FieldKind::Color: {
            const auto& v = *static_cast<engine::Vec4*>(at);
            return PrintJson::array({v.x, v.y, v.z, v.w});
        }
        case FieldKind::Vec3: {
            const auto& v = *static_cast<engine::Vec3*>(at);
            return PrintJson::array({v.x, v.y, v.z});
        }
        case FieldKind::Enum: {
            const std::int32_t n = *static_cast<std::int32_t*>(at);
            if (n >= 0 && static_cast<std::size_t>(n) < f.enumNames.size()) return f.enumNames[n];
            return n;
        }
        case FieldKind::Object:
        case FieldKind::Transform:
        case FieldKind::Component: {
            const std::string s = RefText(*static_cast<engine::RefBase*>(at), f.kind);
            return s.empty() ? PrintJson(nullptr) : PrintJson(s);
        }
        case FieldKind::Template: {
            const auto& t = *static_cast<engine::Template*>(at);
            return t ? PrintJson("template:" + t.name()) : PrintJson(nullptr);
        }
        case FieldKind::Clip: {
            const auto& c = *static_cast<engine::Clip*>(at);
            return c ? PrintJson("clip:" + c.name()) : PrintJson(nullptr);
        }
        case FieldKind::Bindings: {
            PrintJson calls = PrintJson::array();
            for (const auto& b : static_cast<engine::Bindings*>(at)->calls) {
                PrintJson call = {{"target", RefText(b.target, FieldKind::Object)},
                                  {"component", b.type->name},
                                  {"call", b.operation->name}};
                if (b.operation->takesText) call["arg"] = b.arg;
                calls.push_back(std::move(call));
            }
            return calls;
        }
    }
    return nullptr;
}

}  // namespace

PrintJson FieldToJson(const engine::FieldInfo& f, engine::Component& c) {
    void* at = f.address(c);
    if (!f.isArray) return Element(f, at);
    PrintJson out = PrintJson::array();
    for (std::size_t i = 0; i < f.length(at); ++i) out.push_back(Element(f, f.element(at, i)));
    return out;
}

PrintJson StateToJson(const std::string& className) {
    const auto* cls = engine::StaticState::Find(className);
    if (!cls) return nullptr;
    PrintJson out = PrintJson::object();
    for (const auto& field : cls->fields)
        std::visit([&](auto* p) { out[field.name] = *p; }, field.ptr);
    return out;
}

}  // namespace app
