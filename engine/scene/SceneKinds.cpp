// The kinds scene files add: "template:NAME" and the calls bound to an event (Bindings).
#include <algorithm>

#include "engine/core/Bindings.h"
#include "engine/core/FieldKind.h"
#include "engine/scene/SceneFile.h"

namespace engine {

using nlohmann::json;

namespace {

// --- templates: checked when the file is, kept for assign

std::string CheckTemplateRef(const json& v, const FieldInfo&, CheckContext& ctx, std::any& kept) {
    kept = Template();
    if (v.is_null()) return {};
    const std::string prefix = "template:";
    if (!v.is_string() || v.get<std::string>().rfind(prefix, 0) != 0)
        return "expected \"template:NAME\" or null, got " + DescribeJson(v);
    // The nine characters of the prefix are cut off, so "template:Car05" looks up "Car05".
    const std::string name = v.get<std::string>().substr(prefix.size());
    std::string error;
    Template t = ctx.FindTemplate(name, error);
    if (!t) return "template \"" + name + "\": " + error;
    // Kept so that AssignTemplate needs no second lookup. A null in the file leaves the empty
    // Template stored at the top, which then clears the field.
    kept = std::move(t);
    return {};
}
void AssignTemplate(void* at, const json&, const std::any& kept, const FieldInfo&, AssignContext&) {
    // The pointer form of any_cast gives null instead of throwing when something else was kept,
    // and the field then becomes an empty template.
    const auto* t = std::any_cast<Template>(&kept);
    *static_cast<Template*>(at) = t ? *t : Template();
}
// Writes the same form CheckTemplateRef accepts: "template:NAME", or null for an empty template.
PrintedJson PrintTemplate(const void* at, const FieldInfo&) {
    const auto& t = *static_cast<const Template*>(at);
    return t ? PrintedJson("template:" + t.name()) : PrintedJson(nullptr);
}

// --- calls: {"target": "@Path", "component": "Type", "call": "Operation"[, "arg": "text"]}

std::string CheckCall(const json& v, const FieldInfo&, CheckContext& ctx, std::any&) {
    if (!v.is_object())
        return "expected a call {\"target\", \"component\", \"call\"[, \"arg\"]}, got " +
               DescribeJson(v);
    // Every key is checked for name and type before any is used, so the get<std::string> calls
    // further down cannot throw on a number or null.
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        ctx.PointAt(k);
        if (k != "target" && k != "component" && k != "call" && k != "arg")
            return "unknown key \"" + k + "\" in a call (target, component, call, arg)";
        if (!it->is_string()) return "\"" + k + "\" must be text, got " + DescribeJson(*it);
    }
    // A missing key has no value to point at, so the error concerns the call as a whole.
    ctx.PointAt({});
    for (const char* k : {"target", "component", "call"})
        if (!v.contains(k)) return std::string("a call needs \"") + k + "\"";
    const std::string target = v["target"].get<std::string>();
    ctx.PointAt("target");
    // A '#' would name a component inside the target, but here the component has its own key.
    if (target.rfind("@", 0) != 0 || target.find('#') != std::string::npos)
        return "\"target\" must be \"@Path/To/Object\", got " + v["target"].dump();
    // The lookup takes the path without its "@": "@Car/Body" is searched as "Car/Body". The result
    // lists the component types of that object, which the component check below searches.
    const auto* types = ctx.ObjectTypes(target.substr(1));
    if (!types) return "target \"" + target + "\" leads nowhere: no such object in this file";
    const std::string comp = v["component"].get<std::string>();
    ctx.PointAt("component");
    const TypeInfo* type = Registry::instance().Find(comp);
    if (!type) return "unknown component type \"" + comp + "\"";
    if (std::find(types->begin(), types->end(), type) == types->end())
        return "target \"" + target + "\" has no " + comp + " component";
    const std::string call = v["call"].get<std::string>();
    ctx.PointAt("call");
    const OperationInfo* op = type->operation(call);
    if (!op) {
        // Lists what could have been written instead, for example "(operations: Play, Stop)".
        std::string known;
        for (auto& o : type->operations) known += (known.empty() ? "" : ", ") + o.name;
        return "unknown operation \"" + call + "\" of " + comp +
               (known.empty() ? " (it has none)" : " (operations: " + known + ")");
    }
    ctx.PointAt({});
    // "arg" must be there exactly when the operation takes text. A missing one is reported on the
    // call, a surplus one on the key itself.
    if (op->takesText && !v.contains("arg")) return comp + "." + call + " needs a text \"arg\"";
    ctx.PointAt("arg");
    if (!op->takesText && v.contains("arg")) return comp + "." + call + " takes no argument";
    return {};
}
// Relies on CheckCall having passed: the keys are read and the found type is dereferenced without
// a test. Each run appends one call, so calls keep the order in which they are assigned.
void AssignCall(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext& ctx) {
    Binding b;
    b.target = Ref<Object>(ctx.ObjectAt(v["target"].get<std::string>().substr(1)));
    b.type = Registry::instance().Find(v["component"].get<std::string>());
    b.operation = b.type->operation(v["call"].get<std::string>());
    if (v.contains("arg")) b.arg = v["arg"].get<std::string>();
    static_cast<Bindings*>(at)->calls.push_back(std::move(b));
}
// Needed because AssignCall only appends; without emptying first, newly assigned calls would join
// the old ones.
void ClearCalls(void* at) {
    static_cast<Bindings*>(at)->calls.clear();
}
PrintedJson PrintCalls(const void* at, const FieldInfo&) {
    PrintedJson calls = PrintedJson::array();
    for (const auto& b : static_cast<const Bindings*>(at)->calls) {
        // The target may have been destroyed since it was bound; it then prints as empty text.
        const Object* target = b.target.get();
        PrintedJson call = {{"target", target ? "@" + target->path() : std::string()},
                            {"component", b.type->name},
                            {"call", b.operation->name}};
        // Written only for operations that take text, matching the rule CheckCall applies to
        // "arg".
        if (b.operation->takesText) call["arg"] = b.arg;
        calls.push_back(std::move(call));
    }
    return calls;
}

}  // namespace

void RegisterSceneKinds() {
    FieldKinds::Add(typeid(Template), {CheckTemplateRef, AssignTemplate, PrintTemplate});
    FieldKinds::Add(typeid(Bindings), {CheckCall, AssignCall, PrintCalls, ClearCalls});
}

}  // namespace engine
