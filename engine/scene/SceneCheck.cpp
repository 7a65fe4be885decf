// Checking a parsed file whole before anything is created: the first problem is one
// SceneError naming file, line, object and field. Field values are checked by their kinds.
#include <algorithm>
#include <unordered_map>

#include "engine/core/FieldKind.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

namespace engine {

using nlohmann::json;

namespace {

// Works in two passes that share paths_: collect records every object's path and component types,
// then object builds the descriptions. The field kinds call back through CheckContext during the
// second pass, so a reference may name an object that comes later in the file. Any problem ends
// the check by an exception from fail.
class Checker : public CheckContext {
public:
    // Only references to the parsed file and the lookup are kept; both must outlive the checker.
    Checker(const ParsedJson& json, const TemplateLookup& templates, bool inTemplate)
        : json_(json), templates_(templates), inTemplate_(inTemplate) {
        // At most one object per few values: the table is sized once instead of regrown.
        paths_.reserve(json.lines.size() / 4);
    }

    [[noreturn]] void fail(const json& at, const std::string& object, const std::string& field,
                           const std::string& what) const {
        std::string msg = json_.file + ":" + std::to_string(json_.line(at)) + ": ";
        if (!object.empty()) msg += "object \"" + object + "\"";
        if (!field.empty()) msg += (object.empty() ? "" : ", ") + field;
        if (!object.empty() || !field.empty()) msg += ": ";
        // Names from the file may hold anything: the error stays one printable line.
        throw SceneError(OneLine(msg + what));
    }

    // Pass 1: every object's path and component types; duplicate paths are an error.
    void collect(const json& obj, const std::string& parent) {
        if (!obj.is_object()) fail(obj, parent, "", "expected an object, got " + DescribeJson(obj));
        auto name = obj.find("name");
        // The order of the tests matters: the text is read only once the entry is known to exist
        // and to be a string.
        if (name == obj.end() || !name->is_string() || name->get<std::string>().empty())
            fail(obj, parent, "", "an object needs a \"name\" (non-empty text)");
        const std::string& n = name->get_ref<const std::string&>();
        // Every object's path repeats its ancestors' names: long names nested deep would make
        // a small file cost gigabytes.
        if (n.size() > kMaxObjectNameBytes)
            fail(*name, parent, "",
                 "object name of " + std::to_string(n.size()) + " bytes is longer than " +
                     std::to_string(kMaxObjectNameBytes));
        // The slash joins names into paths. A root object named "A/B" would otherwise have the
        // same path as a child B of A.
        if (n.find_first_of("/#@") != std::string::npos)
            fail(*name, parent, "", "object name \"" + n + "\" may not contain / # or @");
        const std::string path = parent.empty() ? n : parent + "/" + n;
        // The path is the key for the whole file, so equal names clash only under the same parent:
        // "A/Wheel" and "B/Wheel" can both exist.
        auto [slot, added] = paths_.try_emplace(path);
        if (!added) fail(*name, path, "", "duplicate object path \"" + path + "\"");
        auto& types = slot->second;
        // Malformed components and unknown types are skipped silently here; the second pass visits
        // the same entries and reports them with a fuller message.
        if (auto comps = obj.find("components"); comps != obj.end() && comps->is_array())
            for (const auto& c : *comps)
                if (c.is_object())
                    if (auto t = c.find("type"); t != c.end() && t->is_string())
                        if (const TypeInfo* ti = Registry::instance().Find(t->get<std::string>()))
                            types.push_back(ti);
        // A "children" that is no array is likewise left for the second pass. An empty parent
        // marks a root object, whose path is its name alone.
        if (auto kids = obj.find("children"); kids != obj.end() && kids->is_array())
            for (const json& kid : *kids) collect(kid, path);
    }

    // Pass 2: needs collect to have run on the same object, as the name is read here without a
    // test. The path is rebuilt by the same rule, so it matches the key in paths_.
    ObjectDesc object(const json& obj, const std::string& parent) {
        ObjectDesc d;
        d.name = obj["name"].get<std::string>();
        const std::string path = parent.empty() ? d.name : parent + "/" + d.name;
        // nlohmann's default object is a sorted map, so keys come alphabetically and not in file
        // order: "children" is checked before "components", and a problem in a child is reported
        // before one in its parent's components.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            // Already read above; the empty branch keeps "name" from being refused as an unknown
            // key.
            if (k == "name") {
            } else if (k == "tag") {
                if (!v.is_string())
                    fail(v, path, "\"tag\"", "expected text, got " + DescribeJson(v));
                d.tag = v.get<std::string>();
            } else if (k == "active") {
                if (!v.is_boolean())
                    fail(v, path, "\"active\"", "expected true or false, got " + DescribeJson(v));
                d.active = v.get<bool>();
            } else if (k == "position") {
                d.position = vec3(v, path, "\"position\"");
            } else if (k == "rotation") {
                d.rotation = vec3(v, path, "\"rotation\"");
            } else if (k == "scale") {
                d.scale = vec3(v, path, "\"scale\"");
            } else if (k == "components") {
                if (!v.is_array())
                    fail(v, path, "\"components\"", "expected an array, got " + DescribeJson(v));
                for (const json& c : v) d.components.push_back(component(c, path));
            } else if (k == "children") {
                if (!v.is_array())
                    fail(v, path, "\"children\"", "expected an array, got " + DescribeJson(v));
                for (const json& c : v) d.children.push_back(object(c, path));
            } else {
                // Unknown keys are errors, so a misspelt "postion" is reported instead of leaving
                // the object at its default position.
                fail(v, path, "",
                     "unknown key \"" + k +
                         "\" (an object has name, tag, active, position, rotation, "
                         "scale, children, components)");
            }
        }
        return d;
    }

    // CheckContext
    const std::vector<const TypeInfo*>* ObjectTypes(const std::string& path) const override {
        // Null means that no object has this path; an object without known components gives an
        // empty list instead. The answer is complete only after collect has visited every root.
        auto it = paths_.find(path);
        return it == paths_.end() ? nullptr : &it->second;
    }
    bool InTemplate() const override { return inTemplate_; }
    // Turns the exception into text so that the calling kind can return it as its own error, which
    // element then reports at the place in this file that names the template. Exceptions other
    // than SceneError pass through.
    Template FindTemplate(const std::string& name, std::string& error) override {
        try {
            return templates_(name);
        } catch (const SceneError& e) {
            error = e.what();
            return {};
        }
    }
    // Lets a kind's check name the key inside an object value that is at fault, so that the error
    // gives that key's line.
    void PointAt(const std::string& key) override { pointAt_ = key; }

private:
    // Positions, rotations and scales are checked as vector fields are.
    Vec3 vec3(const json& v, const std::string& path, const std::string& what) {
        // A transform value belongs to no registered field, so the check is handed a blank
        // description.
        static const FieldInfo info;
        const FieldKind& kind = KindOf(typeid(Vec3));
        std::any kept;
        // Whatever the check keeps is dropped here; the numbers are read from the JSON directly.
        if (std::string error = kind.check(v, info, *this, kept); !error.empty())
            fail(v, path, what, error);
        // Indexing is valid only because the check above accepted v, and fail does not return.
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    ComponentDesc component(const json& c, const std::string& path) {
        if (!c.is_object())
            fail(c, path, "", "a component must be an object, got " + DescribeJson(c));
        // Looked up ahead of the loop because the fields need the type, and "fields" sorts before
        // "type".
        auto t = c.find("type");
        if (t == c.end() || !t->is_string()) fail(c, path, "", "a component needs a \"type\"");
        ComponentDesc d;
        d.type = Registry::instance().Find(t->get<std::string>());
        if (!d.type) fail(*t, path, "", "unknown component type \"" + t->get<std::string>() + "\"");
        // Error texts are made only when there is an error: a large scene makes none.
        auto where = [&] { return "component " + d.type->name; };
        for (auto it = c.begin(); it != c.end(); ++it) {
            // Handled above; the empty branch only keeps the key from being refused.
            if (it.key() == "type") {
            } else if (it.key() == "enabled") {
                if (!it->is_boolean())
                    fail(*it, path, where() + " \"enabled\"",
                         "expected true or false, got " + DescribeJson(*it));
                d.enabled = it->get<bool>();
            } else if (it.key() == "fields") {
                if (!it->is_object())
                    fail(*it, path, where(),
                         "\"fields\" must be an object, got " + DescribeJson(*it));
                // Fields are visited in the order of their names, so d.fields follows neither the
                // file nor the order of registration.
                for (auto f = it->begin(); f != it->end(); ++f)
                    d.fields.push_back(field(*d.type, f.key(), f.value(), path));
            } else {
                fail(*it, path, where(),
                     "unknown key \"" + it.key() + "\" (a component has type, enabled, fields)");
            }
        }
        return d;
    }

    // Finds the field's description by name, then checks the value, element by element for lists.
    // The result points at the description, so the registered type must stay unchanged while
    // descriptions are in use.
    FieldValue field(const TypeInfo& type, const std::string& name, const json& v,
                     const std::string& path) {
        const FieldInfo* f = type.field(name);
        auto where = [&] { return "component " + type.name + ", field \"" + name + "\""; };
        if (!f) {
            // The list of known names is built only on the way to the error, in registration
            // order.
            std::string known;
            for (auto& k : type.fields) known += (known.empty() ? "" : ", ") + k.name;
            fail(v, path, "component " + type.name,
                 "unknown field \"" + name + "\"" +
                     (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
        }
        FieldValue out{f, v, {}};
        // A kind that has `clear` takes a list too, even where the field is not marked as an
        // array.
        if (f->isArray || f->kind().clear) {
            // null is an empty list: a scene may leave an array unfilled.
            if (v.is_null()) {
                out.value = json::array();
                return out;
            }
            if (!v.is_array()) fail(v, path, where(), "expected an array, got " + DescribeJson(v));
            // One kept slot per element, at the same index as in the value. Sizing it first means
            // the slots do not move while the checks fill them.
            out.kept.resize(v.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                element(
                    *f, v[i], path, [&] { return where() + "[" + std::to_string(i) + "]"; },
                    out.kept[i]);
        } else {
            // A single value gets exactly one slot. Null has no special meaning here: it goes to
            // the kind's check like any other value.
            out.kept.resize(1);
            element(*f, v, path, where, out.kept[0]);
        }
        return out;
    }

    // `where` is a callable so that its text is built only on failure. For the third element of a
    // list it gives: component Spawner, field "Prefabs"[2].
    template <class Where>
    void element(const FieldInfo& f, const json& v, const std::string& path, const Where& where,
                 std::any& kept) {
        // Forget the key named for an earlier element, or this one's error could point at the
        // wrong entry.
        pointAt_.clear();
        const std::string error = f.kind().check(v, f, *this, kept);
        if (error.empty()) return;
        const json* at = &v;
        // Only an object can be searched by key. If the key is absent, the error falls back to the
        // line of the whole value.
        if (!pointAt_.empty() && v.is_object())
            if (auto it = v.find(pointAt_); it != v.end()) at = &*it;
        fail(*at, path, where(), error);
    }

    const ParsedJson& json_;
    const TemplateLookup& templates_;
    const bool inTemplate_;
    // Every object path of the file, with the types of its components.
    std::unordered_map<std::string, std::vector<const TypeInfo*>> paths_;
    // Set through PointAt during one check and read straight after it, by element.
    std::string pointAt_;
};

}  // namespace

// Returns the root objects in file order, or throws SceneError at the first problem.
std::vector<ObjectDesc> CheckScene(const ParsedJson& pj, const TemplateLookup& templates) {
    Checker c{pj, templates, false};
    const json& root = pj.root;
    if (!root.is_object()) c.fail(root, "", "", "a scene file is an object {\"objects\": [...]}");
    // Runs before the search for "objects", so {"objs": []} is reported as an unknown key "objs"
    // and not as a missing "objects".
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects")
            c.fail(*it, "", "", "unknown key \"" + it.key() + "\" (a scene file has \"objects\")");
    auto objs = root.find("objects");
    if (objs == root.end() || !objs->is_array())
        c.fail(root, "", "", "a scene file needs \"objects\": [...]");
    // All roots are collected before the first is built; merging the two loops would make
    // references to later objects fail.
    for (const json& o : *objs) c.collect(o, "");
    std::vector<ObjectDesc> out;
    out.reserve(objs->size());
    for (const json& o : *objs) out.push_back(c.object(o, ""));
    return out;
}

// Like CheckScene, but for one root object and with InTemplate() true. Paths start with the root's
// own name, as in "Car/Wheel".
ObjectDesc CheckTemplate(const ParsedJson& pj, const TemplateLookup& templates) {
    Checker c{pj, templates, true};
    const json& root = pj.root;
    if (!root.is_object()) c.fail(root, "", "", "a template file is an object {\"object\": {...}}");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "object")
            c.fail(*it, "", "",
                   "unknown key \"" + it.key() + "\" (a template file has \"object\")");
    auto obj = root.find("object");
    if (obj == root.end()) c.fail(root, "", "", "a template file needs \"object\": {...}");
    // No test here that "object" holds an object: collect makes it first and fails with the line.
    c.collect(*obj, "");
    return c.object(*obj, "");
}

}  // namespace engine
