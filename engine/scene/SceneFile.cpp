/*
 * Turns scene and template text into checked descriptions, and those into live objects. ParseJson
 * builds the JSON tree along with a table from JSON pointer to line number, which Checker uses to
 * put file and line into its errors. Checker walks the tree twice: first it gathers object paths
 * and component types, then it builds the descriptions and tests values and references against
 * what it gathered. CreateObjects makes the objects, assigns their fields afterwards and does both
 * inside one world batch. The assigning code reads values without testing them again, so
 * descriptions have to come through CheckScene or CheckTemplate.
 */
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

// --- parsing with line numbers

namespace {

// Counts the characters the parser has taken, so each event knows where it is.
struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* p = nullptr;
    // A pointer to a shared counter, not a counter: the parser works on copies of the iterator,
    // and a count held in the iterator would stay behind in the copy.
    std::size_t* taken = nullptr;
    reference operator*() const { return *p; }
    CountingIterator& operator++() {
        ++p;
        ++*taken;
        return *this;
    }
    // Steps through the prefix form, so a character is counted once whichever form is used.
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    // Compares positions only. The counter takes no part in deciding whether the end is reached.
    bool operator==(const CountingIterator& o) const { return p == o.p; }
    bool operator!=(const CountingIterator& o) const { return p != o.p; }
};

// Escapes a key as JSON Pointer requires, so that it stays one segment: "a/b" becomes "a~1b".
// Without this, line() would cut such a key in the middle when it walks up a pointer.
std::string EscapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Receives the parser's events and builds the tree itself, because a finished nlohmann tree does
// not tell where its values stood. place() stores a value, and value() and open() then record its
// line under its pointer.
class LineSax {
public:
    LineSax(const std::string& text, const std::size_t* taken, ParsedJson& out)
        : text_(text), taken_(taken), out_(out) {}

    bool null() { return value(json(nullptr)); }
    bool boolean(bool v) { return value(json(v)); }
    bool number_integer(json::number_integer_t v) { return value(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(json(v)); }
    bool number_float(json::number_float_t v, const std::string&) { return value(json(v)); }
    bool string(std::string& v) { return value(json(v)); }
    // Returning false would stop the parse. JSON text has no binary values, so this is here to
    // complete the interface sax_parse asks for.
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // The key comes as an event of its own before its value, so it waits in the open object's
    // frame until place() uses it.
    bool key(std::string& k) {
        frames_.back().key = k;
        return true;
    }
    // Throws instead of returning false, so a syntax error leaves ParseJson as a SceneError in the
    // same "file:line: " form as the checker's errors.
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) {
        // nlohmann's message starts "[json.exception.parse_error.101] parse error at line 3,
        // column 5: "; keep only the part after the location.
        std::string msg = e.what();
        // The inner find skips to "column", so the ": " found is the one after the location. If
        // "column" is missing, the outer find also gives npos and the message stays whole.
        const auto colon = msg.find(": ", msg.find("column"));
        if (colon != std::string::npos) msg = msg.substr(colon + 2);
        throw SceneError(out_.file + ":" + std::to_string(LineAt(position)) +
                         ": syntax error: " + msg);
    }

private:
    // One container that is still open. index counts the elements of an array, key holds the
    // latest key of an object, and pointer is the container's own JSON pointer.
    struct Frame {
        // Points into the tree under construction. This holds because a parent gets no new element
        // while its child is open, so the parent's storage can't move under a frame still in use.
        json* node;
        std::string pointer;
        std::size_t index = 0;
        std::string key;
    };
    int LineAt(std::size_t taken) const {
        const std::size_t end = std::min(taken > 0 ? taken - 1 : 0, text_.size());
        return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + end, '\n'));
    }
    // Where the next value goes, and its pointer.
    json* place(json v, std::string& pointer) {
        // With no open frame this is the document's outermost value. Its pointer is the empty
        // string, the entry at which line() ends its climb.
        if (frames_.empty()) {
            out_.root = std::move(v);
            pointer = "";
            return &out_.root;
        }
        Frame& f = frames_.back();
        if (f.node->is_array()) {
            pointer = f.pointer + "/" + std::to_string(f.index++);
            f.node->push_back(std::move(v));
            return &f.node->back();
        }
        pointer = f.pointer + "/" + EscapePointer(f.key);
        // A repeated key finds its existing slot, so the later value replaces the earlier one.
        json& slot = (*f.node)[f.key];
        slot = std::move(v);
        return &slot;
    }
    bool value(json v) {
        std::string pointer;
        place(std::move(v), pointer);
        out_.lines[pointer] = LineAt(*taken_);
        return true;
    }
    // The container is stored empty first and the frame keeps the address of the stored one, so
    // what follows fills the tree itself and not a temporary.
    bool open(json v) {
        std::string pointer;
        json* node = place(std::move(v), pointer);
        // Taken at the start event, so a container's line is that of its opening bracket, not of
        // its end.
        out_.lines[pointer] = LineAt(*taken_);
        frames_.push_back({node, pointer, 0, {}});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }

    const std::string& text_;
    const std::size_t* taken_;
    ParsedJson& out_;
    std::vector<Frame> frames_;
};

}  // namespace

// Owns the counter that the iterators advance and LineSax reads. LineSax keeps a reference to
// text, so text must stay unchanged for the whole parse.
ParsedJson ParseJson(const std::string& file, const std::string& text) {
    ParsedJson out;
    out.file = file;
    std::size_t taken = 0;
    LineSax sax(text, &taken, out);
    CountingIterator first{text.data(), &taken}, last{text.data() + text.size(), &taken};
    // The flag before ignore_comments is strict mode: anything but space or comments after the
    // outermost value is an error. The returned bool needs no test, since a syntax error throws
    // from parse_error.
    json::sax_parse(first, last, &sax, json::input_format_t::json, true, /*ignore_comments=*/true);
    return out;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk. Line counting looks at '\n' alone, so a
    // "\r\n" ending still counts as one line.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path + ": cannot be read");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// --- checking

namespace {

// Call collect on every top object before calling object on the first: references are tested
// against paths, which collect fills. The first problem found throws, so one error is reported per
// run.
struct Checker {
    // This member's name hides the json alias inside the struct, which is why parameters here are
    // written nlohmann::json. In json::value_t the name before :: is looked up as a type, so the
    // alias is still found there.
    const ParsedJson& json;
    const TemplateLookup& templates;
    // Every object path of the file, with the types of its components.
    std::map<std::string, std::vector<const TypeInfo*>> paths;

    int line(const std::string& pointer) const {
        // The nearest recorded value at or above the pointer.
        std::string p = pointer;
        for (;;) {
            auto it = json.lines.find(p);
            if (it != json.lines.end()) return it->second;
            const auto slash = p.rfind('/');
            if (slash == std::string::npos) return 1;
            p = p.substr(0, slash);
        }
    }

    [[noreturn]] void fail(const std::string& pointer, const std::string& object,
                           const std::string& field, const std::string& what) const {
        std::string msg = json.file + ":" + std::to_string(line(pointer)) + ": ";
        if (!object.empty()) msg += "object \"" + object + "\"";
        if (!field.empty()) msg += (object.empty() ? "" : ", ") + field;
        if (!object.empty() || !field.empty()) msg += ": ";
        throw SceneError(msg + what);
    }

    // Text is shown through dump(), so it appears quoted and escaped. Other kinds are named
    // without their value, which keeps big arrays and objects out of the message.
    static std::string describe(const nlohmann::json& v) {
        switch (v.type()) {
            case json::value_t::null:
                return "null";
            case json::value_t::boolean:
                return "a boolean";
            case json::value_t::number_integer:
            case json::value_t::number_unsigned:
                return "an integer";
            case json::value_t::number_float:
                return "a number";
            case json::value_t::string:
                return "the text " + v.dump();
            case json::value_t::array:
                return "an array";
            case json::value_t::object:
                return "an object";
            default:
                return "a value";
        }
    }

    // Pass 1: every object's path and component types; duplicate paths are an error.
    void collect(const nlohmann::json& obj, const std::string& pointer, const std::string& parent) {
        // Until the name is known the object has no path of its own, so these first errors name
        // the parent.
        if (!obj.is_object()) fail(pointer, parent, "", "expected an object, got " + describe(obj));
        auto name = obj.find("name");
        if (name == obj.end() || !name->is_string() || name->get<std::string>().empty())
            fail(pointer, parent, "", "an object needs a \"name\" (non-empty text)");
        const std::string n = name->get<std::string>();
        // These three characters have a meaning in references: / parts the path, # starts the
        // component type and @ opens the reference. A name that held one could not be referred to
        // clearly.
        if (n.find_first_of("/#@") != std::string::npos)
            fail(pointer + "/name", parent, "",
                 "object name \"" + n + "\" may not contain / # or @");
        const std::string path = parent.empty() ? n : parent + "/" + n;
        // A path must mean one object, since references and the creating code's byPath look
        // objects up by it. Two siblings of one name, or two roots of one name, end here.
        if (paths.count(path))
            fail(pointer + "/name", path, "", "duplicate object path \"" + path + "\"");
        // Makes the entry even if no component follows, so that a reference to an object without
        // components is still found.
        auto& types = paths[path];
        // Wrong shapes and unknown types are passed over here without an error. The second pass
        // visits the same values and reports them with the exact key.
        if (auto comps = obj.find("components"); comps != obj.end() && comps->is_array())
            for (const auto& c : *comps)
                if (c.is_object())
                    if (auto t = c.find("type"); t != c.end() && t->is_string())
                        if (const TypeInfo* ti = Registry::instance().Find(t->get<std::string>()))
                            types.push_back(ti);
        if (auto kids = obj.find("children"); kids != obj.end() && kids->is_array())
            for (std::size_t i = 0; i < kids->size(); ++i)
                collect((*kids)[i], pointer + "/children/" + std::to_string(i), path);
    }

    // Whole numbers pass as well as fractions. element() calls this for the check alone and drops
    // the result.
    Vec3 vec3(const nlohmann::json& v, const std::string& pointer, const std::string& obj,
              const std::string& what) const {
        if (!v.is_array() || v.size() != 3 ||
            !std::all_of(v.begin(), v.end(), [](auto& e) { return e.is_number(); }))
            fail(pointer, obj, what, "expected [x, y, z] numbers, got " + describe(v));
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    // Second pass. Reads obj["name"] without a test because collect has already made sure that obj
    // is an object with a non-empty text name. The path is put together the same way as there, so
    // both passes agree on it.
    ObjectDesc object(const nlohmann::json& obj, const std::string& pointer,
                      const std::string& parent) {
        ObjectDesc d;
        d.name = obj["name"].get<std::string>();
        const std::string path = parent.empty() ? d.name : parent + "/" + d.name;
        // Walks the keys that are present, so a misspelt key is caught and an absent one leaves
        // the default in ObjectDesc. nlohmann's default object is sorted, so the keys come in
        // alphabetical order, not in file order.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& k = it.key();
            const std::string p = pointer + "/" + EscapePointer(k);
            const auto& v = it.value();
            // Already read above. The empty branch keeps "name" from falling through to the
            // unknown key error.
            if (k == "name") {
            } else if (k == "tag") {
                if (!v.is_string()) fail(p, path, "\"tag\"", "expected text, got " + describe(v));
                d.tag = v.get<std::string>();
            } else if (k == "active") {
                if (!v.is_boolean())
                    fail(p, path, "\"active\"", "expected true or false, got " + describe(v));
                d.active = v.get<bool>();
            } else if (k == "position") {
                d.position = vec3(v, p, path, "\"position\"");
            } else if (k == "rotation") {
                d.rotation = vec3(v, p, path, "\"rotation\"");
            } else if (k == "scale") {
                d.scale = vec3(v, p, path, "\"scale\"");
            } else if (k == "components") {
                if (!v.is_array())
                    fail(p, path, "\"components\"", "expected an array, got " + describe(v));
                for (std::size_t i = 0; i < v.size(); ++i)
                    d.components.push_back(component(v[i], p + "/" + std::to_string(i), path));
            } else if (k == "children") {
                if (!v.is_array())
                    fail(p, path, "\"children\"", "expected an array, got " + describe(v));
                for (std::size_t i = 0; i < v.size(); ++i)
                    d.children.push_back(object(v[i], p + "/" + std::to_string(i), path));
            } else {
                fail(p, path, "",
                     "unknown key \"" + k +
                         "\" (an object has name, tag, active, position, rotation, "
                         "scale, children, components)");
            }
        }
        return d;
    }

    ComponentDesc component(const nlohmann::json& c, const std::string& pointer,
                            const std::string& path) {
        if (!c.is_object())
            fail(pointer, path, "", "a component must be an object, got " + describe(c));
        // The type is settled before the other keys are walked, because "fields" can come first in
        // the walk and needs it to look its names up.
        auto t = c.find("type");
        if (t == c.end() || !t->is_string())
            fail(pointer, path, "", "a component needs a \"type\"");
        ComponentDesc d;
        d.type = Registry::instance().Find(t->get<std::string>());
        if (!d.type)
            fail(pointer + "/type", path, "",
                 "unknown component type \"" + t->get<std::string>() + "\"");
        const std::string where = "component " + d.type->name;
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string p = pointer + "/" + EscapePointer(it.key());
            if (it.key() == "type") {
            } else if (it.key() == "enabled") {
                if (!it->is_boolean())
                    fail(p, path, where + " \"enabled\"",
                         "expected true or false, got " + describe(*it));
                d.enabled = it->get<bool>();
            } else if (it.key() == "fields") {
                if (!it->is_object())
                    fail(p, path, where, "\"fields\" must be an object, got " + describe(*it));
                for (auto f = it->begin(); f != it->end(); ++f)
                    d.fields.push_back(
                        field(*d.type, f.key(), f.value(), p + "/" + EscapePointer(f.key()), path));
            } else {
                fail(p, path, where,
                     "unknown key \"" + it.key() + "\" (a component has type, enabled, fields)");
            }
        }
        return d;
    }

    // Finds the field in the type and checks its value, element by element for a list. An unknown
    // name lists the fields that do exist, to help with a misspelling.
    FieldValue field(const TypeInfo& type, const std::string& name, const nlohmann::json& v,
                     const std::string& pointer, const std::string& path) {
        const FieldInfo* f = type.field(name);
        const std::string where = "component " + type.name + ", field \"" + name + "\"";
        if (!f) {
            std::string known;
            for (auto& k : type.fields) known += (known.empty() ? "" : ", ") + k.name;
            fail(pointer, path, "component " + type.name,
                 "unknown field \"" + name + "\"" +
                     (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
        }
        FieldValue out{f, v, {}};
        // Bindings counts as a list even when isArray is not set: the value is an array of calls.
        // The index goes into both pointer and where, so an error names the element, as in field
        // "x"[2].
        if (f->isArray || f->kind == FieldKind::Bindings) {
            if (!v.is_array()) fail(pointer, path, where, "expected an array, got " + describe(v));
            for (std::size_t i = 0; i < v.size(); ++i)
                element(*f, v[i], pointer + "/" + std::to_string(i), path,
                        where + "[" + std::to_string(i) + "]", out);
        } else {
            element(*f, v, pointer, path, where, out);
        }
        return out;
    }

    // A reference "@A/B" or "@A/B#Type" to an object of this file.
    void reference(const FieldInfo& f, const std::string& s, const std::string& pointer,
                   const std::string& path, const std::string& where) {
        const auto hash = s.find('#');
        // For "@A/B#T" hash is 4, so three characters from position 1 give "A/B". Without a '#'
        // everything after the '@' is the path.
        const std::string target =
            s.substr(1, hash == std::string::npos ? std::string::npos : hash - 1);
        auto it = paths.find(target);
        // paths already holds the whole file, so a reference may lead to an object that is written
        // further down.
        if (it == paths.end())
            fail(
                pointer, path, where,
                "reference \"" + s + "\" leads nowhere: no object \"" + target + "\" in this file");
        if (f.kind != FieldKind::Component && f.kind != FieldKind::Bindings) {
            if (hash != std::string::npos)
                fail(pointer, path, where, "an object reference takes no #component part");
            return;
        }
        if (f.kind == FieldKind::Bindings) return;
        // Names the wanted type as the registry does, and falls back to TypeNameOf for a type that
        // isn't registered.
        const TypeInfo* want = Registry::instance().Find(*f.refType);
        const std::string wantName = want ? want->name : TypeNameOf(*f.refType);
        // The part after '#' confirms the field's type but does not choose a component. setRef
        // ignores it and goes by refType.
        if (hash != std::string::npos && s.substr(hash + 1) != wantName)
            fail(pointer, path, where,
                 "expects a " + wantName + " component, the reference names " + s.substr(hash + 1));
        // Compares exact types, as setRef does with typeid, so a component derived from the wanted
        // type does not count. If the two tests differed, a reference could pass here and then
        // stay unset.
        for (const TypeInfo* t : it->second)
            if (*t->cppType == *f.refType) return;
        fail(pointer, path, where,
             "reference \"" + s + "\" leads nowhere: \"" + target + "\" has no " + wantName +
                 " component");
    }

    // Checks one value: the whole field, or one element of a list. A template is the one kind that
    // also adds to out; the others are read again from the JSON when they are assigned.
    void element(const FieldInfo& f, const nlohmann::json& v, const std::string& pointer,
                 const std::string& path, const std::string& where, FieldValue& out) {
        // Ends in fail, which throws, so the code after a call to bad can rely on the shape just
        // tested.
        auto bad = [&](const std::string& expected) {
            fail(pointer, path, where, "expected " + expected + ", got " + describe(v));
        };
        switch (f.kind) {
            case FieldKind::Bool:
                if (!v.is_boolean()) bad("true or false");
                break;
            case FieldKind::Int:
                if (!v.is_number_integer()) bad("an integer");
                // The unsigned test is needed for values too big for long long:
                // 18446744073709551615 read as long long becomes -1 and would pass the first two
                // comparisons.
                if (v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX ||
                    (v.is_number_unsigned() && v.get<unsigned long long>() > INT32_MAX))
                    fail(pointer, path, where,
                         "integer " + v.dump() + " is outside the 32-bit range");
                break;
            case FieldKind::Float:
                if (!v.is_number()) bad("a number");
                break;
            case FieldKind::Text:
                if (!v.is_string()) bad("text");
                break;
            case FieldKind::Vec2:
                if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                    bad("[x, y] numbers");
                break;
            case FieldKind::Vec3:
                vec3(v, pointer, path, where);
                break;
            case FieldKind::Color:
                // Alpha may be left out; setValue then uses 1.
                if (!v.is_array() || (v.size() != 3 && v.size() != 4) ||
                    !std::all_of(v.begin(), v.end(), [](auto& e) { return e.is_number(); }))
                    bad("a colour [r, g, b] or [r, g, b, a], 0 to 1");
                break;
            case FieldKind::Enum: {
                std::string names;
                for (auto& n : f.enumNames) names += (names.empty() ? "" : ", ") + n;
                // A text must be one of the names, because setValue turns its position in
                // enumNames into the number it stores.
                if (v.is_string()) {
                    if (std::find(f.enumNames.begin(), f.enumNames.end(), v.get<std::string>()) ==
                        f.enumNames.end())
                        fail(pointer, path, where,
                             "unknown value " + v.dump() + " (one of " + names + ", or a number)");
                } else if (!v.is_number_integer()) {
                    bad("one of " + names + ", or a number");
                }
                break;
            }
            case FieldKind::Object:
            case FieldKind::Transform:
            case FieldKind::Component:
                if (v.is_null()) break;
                // rfind with position 0 can match at the very start only, so this tests for the
                // prefix. The template and clip cases use it the same way.
                if (!v.is_string() || v.get<std::string>().rfind("@", 0) != 0)
                    bad("a reference \"@Path/To/Object\" or null");
                reference(f, v.get<std::string>(), pointer, path, where);
                break;
            case FieldKind::Template: {
                if (v.is_null()) {
                    // An empty entry for null keeps templates in step with the elements: in
                    // ["template:A", null, "template:B"] the last one must stay at index 2, where
                    // assign looks for it.
                    out.templates.emplace_back();
                    break;
                }
                const std::string prefix = "template:";
                if (!v.is_string() || v.get<std::string>().rfind(prefix, 0) != 0)
                    bad("\"template:NAME\" or null");
                const std::string name = v.get<std::string>().substr(prefix.size());
                // Templates are looked up during the check, so a failing one stops the load before
                // objects are made. The error is thrown again with this field's place in front, so
                // the message shows who asked for the template as well as what went wrong in it.
                try {
                    out.templates.push_back(templates(name));
                } catch (const SceneError& e) {
                    fail(pointer, path, where, "template \"" + name + "\": " + e.what());
                }
                break;
            }
            case FieldKind::Clip: {
                if (v.is_null()) break;
                const std::string prefix = "clip:";
                if (!v.is_string() || v.get<std::string>().rfind(prefix, 0) != 0)
                    bad("\"clip:NAME\" or null");
                const std::string name = v.get<std::string>().substr(prefix.size());
                // Looked up here so that a missing sound is reported with its line. setValue looks
                // the name up again when it fills the field.
                if (!AudioLibrary::Find(name))
                    fail(pointer, path, where,
                         "no sound \"" + name + "\" (NAME.wav, .ogg or .mp3 in assets/audio)");
                break;
            }
            case FieldKind::Bindings:
                if (!v.is_object()) bad("a call {\"target\", \"component\", \"call\"[, \"arg\"]}");
                binding(v, pointer, path, where);
                break;
        }
    }

    // Checks one call in three steps: known keys with text values, then the required keys, then
    // what they name. After the first two steps the get<std::string>() calls below can't meet a
    // missing key or another kind of value.
    void binding(const nlohmann::json& v, const std::string& pointer, const std::string& path,
                 const std::string& where) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            if (k != "target" && k != "component" && k != "call" && k != "arg")
                fail(pointer + "/" + EscapePointer(k), path, where,
                     "unknown key \"" + k + "\" in a call (target, component, call, arg)");
            if (!it->is_string())
                fail(pointer + "/" + EscapePointer(k), path, where,
                     "\"" + k + "\" must be text, got " + describe(*it));
        }
        for (const char* k : {"target", "component", "call"})
            if (!v.contains(k))
                fail(pointer, path, where, std::string("a call needs \"") + k + "\"");
        const std::string target = v["target"].get<std::string>();
        // No '#' is allowed, since the component has a key of its own here.
        if (target.rfind("@", 0) != 0 || target.find('#') != std::string::npos)
            fail(pointer + "/target", path, where,
                 "\"target\" must be \"@Path/To/Object\", got " + v["target"].dump());
        auto obj = paths.find(target.substr(1));
        if (obj == paths.end())
            fail(pointer + "/target", path, where,
                 "target \"" + target + "\" leads nowhere: no such object in this file");
        const std::string comp = v["component"].get<std::string>();
        const TypeInfo* type = Registry::instance().Find(comp);
        if (!type)
            fail(pointer + "/component", path, where, "unknown component type \"" + comp + "\"");
        // Comparing pointers is enough, because collect got its TypeInfo from the same registry
        // lookup.
        if (std::find(obj->second.begin(), obj->second.end(), type) == obj->second.end())
            fail(pointer + "/component", path, where,
                 "target \"" + target + "\" has no " + comp + " component");
        const std::string call = v["call"].get<std::string>();
        const OperationInfo* op = type->operation(call);
        if (!op) {
            std::string known;
            for (auto& o : type->operations) known += (known.empty() ? "" : ", ") + o.name;
            fail(pointer + "/call", path, where,
                 "unknown operation \"" + call + "\" of " + comp +
                     (known.empty() ? " (it has none)" : " (operations: " + known + ")"));
        }
        // The argument has to fit the operation both ways: a missing one and a needless one are
        // both errors.
        if (op->takesText && !v.contains("arg"))
            fail(pointer, path, where, comp + "." + call + " needs a text \"arg\"");
        if (!op->takesText && v.contains("arg"))
            fail(pointer + "/arg", path, where, comp + "." + call + " takes no argument");
    }
};

}  // namespace

// Throws SceneError at the first problem, so a returned list is complete. An empty "objects" array
// is accepted and gives an empty list.
std::vector<ObjectDesc> CheckScene(const ParsedJson& pj, const TemplateLookup& templates) {
    Checker c{pj, templates, {}};
    const json& root = pj.root;
    if (!root.is_object()) c.fail("", "", "", "a scene file is an object {\"objects\": [...]}");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects")
            c.fail("/" + EscapePointer(it.key()), "", "",
                   "unknown key \"" + it.key() + "\" (a scene file has \"objects\")");
    auto objs = root.find("objects");
    if (objs == root.end() || !objs->is_array())
        c.fail("", "", "", "a scene file needs \"objects\": [...]");
    // A loop of its own, not joined with the next one: if the first object refers to something
    // under the second, that path must be known before the first is checked.
    for (std::size_t i = 0; i < objs->size(); ++i)
        c.collect((*objs)[i], "/objects/" + std::to_string(i), "");
    std::vector<ObjectDesc> out;
    for (std::size_t i = 0; i < objs->size(); ++i)
        out.push_back(c.object((*objs)[i], "/objects/" + std::to_string(i), ""));
    return out;
}

// Like CheckScene, but for a single object under "object". Paths start with that object's own
// name, so a reference inside the template reads "@Root/Child", and it can't reach outside the
// template.
ObjectDesc CheckTemplate(const ParsedJson& pj, const TemplateLookup& templates) {
    Checker c{pj, templates, {}};
    const json& root = pj.root;
    if (!root.is_object()) c.fail("", "", "", "a template file is an object {\"object\": {...}}");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "object")
            c.fail("/" + EscapePointer(it.key()), "", "",
                   "unknown key \"" + it.key() + "\" (a template file has \"object\")");
    // Only presence is tested here. collect rejects a value that isn't an object.
    auto obj = root.find("object");
    if (obj == root.end()) c.fail("", "", "", "a template file needs \"object\": {...}");
    c.collect(*obj, "/object", "");
    return c.object(*obj, "/object", "");
}

// --- creating objects

namespace {

// Holds the state of one CreateObjects call. byPath and made are filled by create and read during
// assign, so create has to be finished for every root first.
struct Creator {
    World& world;
    std::map<std::string, Object*> byPath;
    // Points at the component descriptions inside the caller's ObjectDescs, which must neither
    // move nor die before assign has run.
    std::vector<std::pair<const ComponentDesc*, Component*>> made;

    // Works depth first: an object gets its tag, transform and components before its children are
    // made. Fields are left alone, because a reference may lead to an object that doesn't exist
    // yet.
    Object& create(const ObjectDesc& d, Object* parent, const std::string& parentPath) {
        Object& o = world.CreateObject(d.name, parent);
        const std::string path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
        byPath[path] = &o;
        o.setTag(d.tag);
        o.transform().setLocalPosition(d.position);
        o.transform().setLocalRotation(Quat::Euler(d.rotation));
        o.transform().setLocalScale(d.scale);
        for (const ComponentDesc& c : d.components) {
            Component& comp = c.type->add(o);
            comp.setEnabled(c.enabled);
            made.emplace_back(&c, &comp);
        }
        for (const ObjectDesc& child : d.children) create(child, &o, path);
        // Set last, so children were made under an active parent and only flags change.
        if (!d.active) o.SetActive(false);
        return o;
    }

    Object* find(const std::string& path) const {
        auto it = byPath.find(path);
        return it == byPath.end() ? nullptr : it->second;
    }

    // Stores a handle in the reference that at points to; null stores an empty one. Kinds other
    // than Component get the object's own handle, Transform included.
    void setRef(const FieldInfo& f, const json& v, void* at) {
        auto* ref = static_cast<RefBase*>(at);
        if (v.is_null()) {
            ref->setHandle({});
            return;
        }
        const std::string s = v.get<std::string>();
        const auto hash = s.find('#');
        // Cuts out the path the same way as Checker::reference, so what was checked is what gets
        // looked up.
        Object* o = find(s.substr(1, hash == std::string::npos ? std::string::npos : hash - 1));
        if (!o) return;  // checked before: cannot happen
        if (f.kind != FieldKind::Component) {
            ref->setHandle(o->handle());
            return;
        }
        // If the object has several components of this exact type, the first in its list is taken.
        for (auto& c : o->components())
            if (typeid(*c) == *f.refType) {
                ref->setHandle(c->handle());
                return;
            }
    }

    // at has lost its type, so f.kind alone decides the cast. The kind must match the member's
    // real type, or the write lands in memory of another shape. tmpl matters for the Template kind
    // only.
    void setValue(const FieldInfo& f, const json& v, const Template* tmpl, void* at) {
        switch (f.kind) {
            case FieldKind::Bool:
                *static_cast<bool*>(at) = v.get<bool>();
                break;
            case FieldKind::Int:
                *static_cast<std::int32_t*>(at) = v.get<std::int32_t>();
                break;
            case FieldKind::Float:
                *static_cast<float*>(at) = v.get<float>();
                break;
            case FieldKind::Text:
                *static_cast<std::string*>(at) = v.get<std::string>();
                break;
            case FieldKind::Vec2:
                *static_cast<Vec2*>(at) = {v[0].get<float>(), v[1].get<float>()};
                break;
            case FieldKind::Vec3:
                *static_cast<Vec3*>(at) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
                break;
            case FieldKind::Color:
                *static_cast<Vec4*>(at) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                           v.size() == 4 ? v[3].get<float>() : 1.0f};
                break;
            case FieldKind::Enum: {
                std::int32_t n = 0;
                // A name is stored as its position: with names A, B, C the text "B" gives 1. The
                // write is 32 bits wide, so the field must be a 32-bit enum.
                if (v.is_string())
                    n = static_cast<std::int32_t>(
                        std::find(f.enumNames.begin(), f.enumNames.end(), v.get<std::string>()) -
                        f.enumNames.begin());
                else
                    n = v.get<std::int32_t>();
                *static_cast<std::int32_t*>(at) = n;
                break;
            }
            case FieldKind::Object:
            case FieldKind::Transform:
            case FieldKind::Component:
                setRef(f, v, at);
                break;
            // The template was fetched during the check and comes in through tmpl. With none
            // given, the field becomes an empty Template.
            case FieldKind::Template:
                *static_cast<Template*>(at) = tmpl ? *tmpl : Template();
                break;
            // substr(5) drops the "clip:" prefix, which the check has made sure is there.
            case FieldKind::Clip:
                *static_cast<Clip*>(at) =
                    v.is_null() ? Clip() : AudioLibrary::Find(v.get<std::string>().substr(5));
                break;
            // Adds one call to the list and does not replace it; assign empties the list
            // beforehand. substr(1) drops the '@' of the target.
            case FieldKind::Bindings: {
                auto& calls = static_cast<Bindings*>(at)->calls;
                Binding b;
                b.target = Ref<Object>(find(v["target"].get<std::string>().substr(1)));
                b.type = Registry::instance().Find(v["component"].get<std::string>());
                // b.type is used without a null test, because binding() has already found both the
                // type and the operation.
                b.operation = b.type->operation(v["call"].get<std::string>());
                if (v.contains("arg")) b.arg = v["arg"].get<std::string>();
                calls.push_back(std::move(b));
                break;
            }
        }
    }

    // Visits the fields named in the file, so the others keep what the component's own
    // construction gave them.
    void assign(const ComponentDesc& d, Component& c) {
        for (const FieldValue& fv : d.fields) {
            const FieldInfo& f = *fv.field;
            void* at = f.address(c);
            if (f.kind == FieldKind::Bindings) {
                // A list of calls: one field, many elements.
                static_cast<Bindings*>(at)->calls.clear();
                // at stays the same for each element, since setValue appends to the one Bindings
                // object.
                for (const auto& e : fv.value) setValue(f, e, nullptr, at);
                continue;
            }
            if (!f.isArray) {
                // A single field has at most one template, at index 0. For other kinds the list is
                // empty and null is passed.
                setValue(f, fv.value, fv.templates.empty() ? nullptr : &fv.templates[0], at);
                continue;
            }
            // Resize before taking element addresses: growing the array inside the loop could move
            // elements already written.
            f.resize(at, fv.value.size());
            for (std::size_t i = 0; i < fv.value.size(); ++i)
                setValue(f, fv.value[i], i < fv.templates.size() ? &fv.templates[i] : nullptr,
                         f.element(at, i));
        }
    }
};

}  // namespace

// The order matters: make, assign, place, end the batch. placeRoot sees the first root with its
// fields set, and what it does to the transform comes after the values of the description and so
// overrides them.
std::vector<Object*> CreateObjects(World& world, const std::vector<const ObjectDesc*>& roots,
                                   const std::function<void(Object&)>& placeRoot) {
    Creator c{world, {}, {}};
    std::vector<Object*> out;
    world.BeginBatch();
    for (const ObjectDesc* d : roots) out.push_back(&c.create(*d, nullptr, ""));
    // Starts after the last root is made, so references between roots find their target in byPath.
    for (auto& [desc, comp] : c.made) c.assign(*desc, *comp);
    if (placeRoot && !out.empty()) placeRoot(*out.front());
    world.EndBatch();
    return out;
}

}  // namespace engine
