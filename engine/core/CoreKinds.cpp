// The kinds every layer uses: numbers, texts, vectors, colours, enumerations and references
// to objects, transforms and components of the same file.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/FieldKind.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/TypeNames.h"

namespace engine {

using nlohmann::json;

namespace {

// Fractions and magnitudes from 1e15 up go through the stream, with its six significant digits.
// The limit also keeps the cast defined, since a double beyond the range of long long has no valid
// conversion.
std::string Number(double d) {
    // Whole bounds read exactly: -2147483648, not -2.14748e+09.
    if (std::trunc(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    std::ostringstream s;
    s << d;
    return s.str();
}

std::string Expected(const std::string& what, const json& v) {
    return "expected " + what + ", got " + DescribeJson(v);
}

// Both ends of the range are allowed, and a field without a range passes. The caller must already
// know that v is a number, because get<double> throws on a text or an array. With a range of 0 to
// 10, the integer 12 gives "integer 12 is outside the range 0 to 10".
std::string OutsideRange(const json& v, const FieldInfo& f, const char* what) {
    if (!f.range) return {};
    const double d = v.get<double>();
    if (d >= f.range->first && d <= f.range->second) return {};
    return std::string(what) + " " + v.dump() + " is outside the range " + Number(f.range->first) +
           " to " + Number(f.range->second);
}

// Every float of a scene file is stored in 32 bits; a larger number would become infinity.
std::string FloatError(const json& v) {
    // The test runs on the double, before any narrowing: 1e39 is a valid double but lies above
    // FLT_MAX (about 3.4e38), so it is reported here.
    if (std::fabs(v.get<double>()) <= FLT_MAX) return {};
    return "number " + v.dump() + " is outside the 32-bit float range";
}

// An array of exactly `sizes` numbers, each a 32-bit float.
std::string FloatsError(const json& v, std::initializer_list<std::size_t> sizes,
                        const std::string& expected) {
    // The shape comes first, because FloatError below may only see numbers. `sizes` lists
    // alternatives, so {3, 4} accepts either length, and one text among the numbers fails the
    // whole array.
    if (!v.is_array() || std::find(sizes.begin(), sizes.end(), v.size()) == sizes.end() ||
        !std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); }))
        return Expected(expected, v);
    for (const json& e : v)
        if (auto error = FloatError(e); !error.empty()) return error;
    return {};
}

// The cast is unchecked: T must be the type that really lies at the address. What keeps this true
// is the pairing of types and functions in RegisterCoreKinds.
template <class T>
T& At(void* at) {
    return *static_cast<T*>(at);
}
template <class T>
const T& At(const void* at) {
    return *static_cast<const T*>(at);
}

// --- bool, int32, float, text

std::string CheckBool(const json& v, const FieldInfo&, CheckContext&, std::any&) {
    // Only true and false pass; the numbers 0 and 1 are refused.
    return v.is_boolean() ? std::string() : Expected("true or false", v);
}
void AssignBool(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    At<bool>(at) = v.get<bool>();
}
PrintedJson PrintBool(const void* at, const FieldInfo&) {
    return At<bool>(at);
}

std::string CheckInt(const json& v, const FieldInfo& f, CheckContext&, std::any&) {
    // The JSON type decides, not the value: 3.0 is parsed as a floating-point number and is
    // refused, although it is whole.
    if (!v.is_number_integer()) return Expected("an integer", v);
    // Large unsigned values must be caught before the signed reads. 18446744073709551615 read as
    // int64 would become -1 and pass both of the other comparisons.
    if ((v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX) ||
        v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX)
        return "integer " + v.dump() + " is outside the 32-bit range";
    return OutsideRange(v, f, "integer");
}
void AssignInt(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    At<std::int32_t>(at) = v.get<std::int32_t>();
}
PrintedJson PrintInt(const void* at, const FieldInfo&) {
    return At<std::int32_t>(at);
}

std::string CheckFloat(const json& v, const FieldInfo& f, CheckContext&, std::any&) {
    if (!v.is_number()) return Expected("a number", v);
    // This goes before the field's own range, so a number too large for a float is reported as
    // such even when the field has no range.
    if (auto error = FloatError(v); !error.empty()) return error;
    return OutsideRange(v, f, "number");
}
void AssignFloat(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    At<float>(at) = v.get<float>();
}
PrintedJson PrintFloat(const void* at, const FieldInfo&) {
    // Kept as a float on purpose: widened to double, 0.1f would print as 0.10000000149011612.
    return At<float>(at);
}

std::string CheckText(const json& v, const FieldInfo&, CheckContext&, std::any&) {
    return v.is_string() ? std::string() : Expected("text", v);
}
void AssignText(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    At<std::string>(at) = v.get<std::string>();
}
PrintedJson PrintText(const void* at, const FieldInfo&) {
    return At<std::string>(at);
}

// --- vectors and colours

std::string CheckVec2(const json& v, const FieldInfo&, CheckContext&, std::any&) {
    return FloatsError(v, {2}, "[x, y] numbers");
}
void AssignVec2(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    // Indexing a const json array does not check bounds, so this relies on CheckVec2 having
    // accepted exactly two numbers. The vector and colour assigners below depend on their checks
    // in the same way.
    At<Vec2>(at) = {v[0].get<float>(), v[1].get<float>()};
}
PrintedJson PrintVec2(const void* at, const FieldInfo&) {
    const auto& v = At<Vec2>(at);
    return PrintedJson::array({v.x, v.y});
}

std::string CheckVec3(const json& v, const FieldInfo&, CheckContext&, std::any&) {
    return FloatsError(v, {3}, "[x, y, z] numbers");
}
void AssignVec3(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    At<Vec3>(at) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}
PrintedJson PrintVec3(const void* at, const FieldInfo&) {
    const auto& v = At<Vec3>(at);
    return PrintedJson::array({v.x, v.y, v.z});
}

std::string CheckColor(const json& v, const FieldInfo&, CheckContext&, std::any&) {
    return FloatsError(v, {3, 4}, "a colour [r, g, b] or [r, g, b, a], 0 to 1");
}
void AssignColor(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    // Three numbers mean an opaque colour: [1, 0.5, 0] is stored as (1, 0.5, 0, 1).
    At<Vec4>(at) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                    v.size() == 4 ? v[3].get<float>() : 1.0f};
}
PrintedJson PrintColor(const void* at, const FieldInfo&) {
    const auto& v = At<Vec4>(at);
    return PrintedJson::array({v.x, v.y, v.z, v.w});
}

// --- enumerations: a name, or the number of one

std::string CheckEnum(const json& v, const FieldInfo& f, CheckContext&, std::any&) {
    // The joined names serve only the error texts below. A name must match one of them exactly,
    // including upper and lower case.
    std::string names;
    for (auto& n : f.enumNames) names += (names.empty() ? "" : ", ") + n;
    if (v.is_string()) {
        if (std::find(f.enumNames.begin(), f.enumNames.end(), v.get<std::string>()) ==
            f.enumNames.end())
            return "unknown value " + v.dump() + " (one of " + names + ", or a number)";
        return {};
    }
    if (!v.is_number_integer()) return Expected("one of " + names + ", or a number", v);
    // Compared as unsigned, so a negative number fails like one past the end.
    if (v.is_number_integer() &&
        (v.get<std::int64_t>() < 0 || v.get<std::uint64_t>() >= f.enumNames.size()))
        return "number " + v.dump() + " names no value (one of " + names + ", 0 to " +
               std::to_string(f.enumNames.size() - 1) + ")";
    return {};
}
// A name is stored as its position in enumNames, so that list must follow the enumeration's values
// from 0 without gaps. With the names A, B, C, both "B" and 1 store 1. An unknown name would store
// the list's size, which CheckEnum prevents by refusing it first.
void AssignEnum(void* at, const json& v, const std::any&, const FieldInfo& f, AssignContext&) {
    std::int32_t n = 0;
    if (v.is_string())
        n = static_cast<std::int32_t>(
            std::find(f.enumNames.begin(), f.enumNames.end(), v.get<std::string>()) -
            f.enumNames.begin());
    else
        n = v.get<std::int32_t>();
    // Written through a 32-bit integer, so the field's enumeration must have that size.
    At<std::int32_t>(at) = n;
}
PrintedJson PrintEnum(const void* at, const FieldInfo& f) {
    const std::int32_t n = At<std::int32_t>(at);
    // A number outside the list has no name and is printed as it is, which also keeps the index
    // within bounds.
    if (n >= 0 && static_cast<std::size_t>(n) < f.enumNames.size()) return f.enumNames[n];
    return n;
}

// --- references "@A/B" or "@A/B#Type" to an object of the same file; "@/A/B" to an object of
// the scene (in a scene file the same as "@A/B"; in a template, the scene it is placed in, so
// it is checked when the template is made and a missing one is logged and left unset)

std::string TargetPath(const std::string& s) {
    // Drops the '@' and anything from '#' on: in "@A/B#Type" the '#' is at 4, so three characters
    // from position 1 give "A/B". The slash of "@/A/B" is kept, and ToScene looks for it. The text
    // must not be empty, since substr(1) would throw; the checks guarantee the '@'.
    const auto hash = s.find('#');
    return s.substr(1, hash == std::string::npos ? std::string::npos : hash - 1);
}

bool ToScene(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// The component types to check against; nullptr with `error` set when there is no such object,
// and nullptr with `error` empty for a template's scene reference, which is checked when made.
const std::vector<const TypeInfo*>* RefTypes(CheckContext& ctx, const std::string& s,
                                             std::string& error) {
    std::string path = TargetPath(s);
    if (ToScene(path)) {
        path.erase(0, 1);
        // The form of the path can be judged even for a template, whose scene is not known yet.
        // "@/" leaves an empty path and "@//A" leaves "/A", so both are refused here.
        if (path.empty() || path.front() == '/' || path.back() == '/' ||
            path.find("//") != std::string::npos)
            error = "reference \"" + s + "\" names no object";
        else if (!ctx.InTemplate() && !ctx.ObjectTypes(path))
            error =
                "reference \"" + s + "\" leads nowhere: no object \"" + path + "\" in this file";
        // For a template the object is not looked up at all, so a null result without an error
        // means "not known yet" and callers must test `error` first.
        return error.empty() && !ctx.InTemplate() ? ctx.ObjectTypes(path) : nullptr;
    }
    const auto* types = ctx.ObjectTypes(path);
    if (!types)
        error = "reference \"" + s + "\" leads nowhere: no object \"" + path + "\" in this file";
    return types;
}

std::string CheckObjectRef(const json& v, const FieldInfo&, CheckContext& ctx, std::any&) {
    if (v.is_null()) return {};
    // Searching backwards from position 0 can only match at the very start, so this is a
    // starts-with test.
    if (!v.is_string() || v.get<std::string>().rfind("@", 0) != 0)
        return Expected("a reference \"@Path/To/Object\" or null", v);
    const std::string s = v.get<std::string>();
    std::string error;
    // Only the error matters here; the component types are of no use to an object or transform
    // reference. A path that leads nowhere is reported before a needless '#' part.
    RefTypes(ctx, s, error);
    if (!error.empty()) return error;
    if (s.find('#') != std::string::npos) return "an object reference takes no #component part";
    return {};
}

std::string CheckComponentRef(const json& v, const FieldInfo& f, CheckContext& ctx,
                              std::any& kept) {
    if (v.is_null()) return {};
    if (!v.is_string() || v.get<std::string>().rfind("@", 0) != 0)
        return Expected("a reference \"@Path/To/Object\" or null", v);
    const std::string s = v.get<std::string>();
    std::string error;
    const auto* types = RefTypes(ctx, s, error);
    if (!error.empty()) return error;
    const TypeInfo* want = Registry::instance().Find(*f.refType);
    // A type missing from the registry still gets a name for the error texts and for the
    // comparison with the '#' part.
    const std::string wantName = want ? want->name : TypeNameOf(*f.refType);
    const auto hash = s.find('#');
    // The part after '#' chooses nothing; it only has to agree with the type the field already
    // demands. It is tested before the early return below, so a wrong name is also found in a
    // template's scene reference.
    if (hash != std::string::npos && s.substr(hash + 1) != wantName)
        return "expects a " + wantName + " component, the reference names " + s.substr(hash + 1);
    if (!types) return {};  // a template's scene reference
    // The types must be identical: a component derived from the wanted type does not count.
    // AssignRef compares the same way, so a reference accepted here finds its component there.
    for (const TypeInfo* t : *types)
        if (*t->cppType == *f.refType) return {};
    return "reference \"" + s + "\" leads nowhere: \"" + TargetPath(s) + "\" has no " + wantName +
           " component";
}

void AssignRef(void* at, const json& v, const std::any&, const FieldInfo& f, AssignContext& ctx) {
    auto& ref = At<RefBase>(at);
    // Cleared first, so each early return below, and a search that finds no component, leaves the
    // reference null instead of keeping an older target.
    ref.setHandle({});
    if (v.is_null()) return;
    const std::string& s = v.get_ref<const std::string&>();
    // The path keeps its leading slash here, unlike in RefTypes, because ObjectAt uses it to tell
    // the surrounding scene from the file being made.
    Object* o = ctx.ObjectAt(TargetPath(s));
    // Only a template's scene reference gets here unresolved (the rest was checked): a scene
    // without that control does not offer what it drives, and nothing is said.
    if (!o) return;
    if (!f.refType) {
        ref.setHandle(o->handle());  // objects and transforms both hold the object's handle
        return;
    }
    // If the object has several components of this type, the first in its list is taken. The
    // typeid of the dereferenced component gives its real class, not Component.
    for (auto& c : o->components())
        if (typeid(*c) == *f.refType) {
            ref.setHandle(c->handle());
            return;
        }
}

PrintedJson PrintObjectRef(const void* at, const FieldInfo&) {
    // A destroyed target no longer resolves, so it prints as null just like a reference never set.
    // The cast needs an object's handle, which transform references hold as well.
    void* p = HandleTable::Resolve(At<RefBase>(at).handle());
    if (!p) return nullptr;
    return "@" + static_cast<Object*>(p)->path();
}
PrintedJson PrintComponentRef(const void* at, const FieldInfo&) {
    void* p = HandleTable::Resolve(At<RefBase>(at).handle());
    if (!p) return nullptr;
    auto* c = static_cast<Component*>(p);
    // The type name is always added, even when the scene file left it out.
    return "@" + c->object().path() + "#" + c->typeName();
}

}  // namespace

// Each entry ties a C++ type to the functions that cast to it, so a wrong pairing would compile
// and then misread memory. Registering twice is harmless, because Add replaces the entry.
void RegisterCoreKinds() {
    FieldKinds::Add(typeid(bool), {CheckBool, AssignBool, PrintBool});
    FieldKinds::Add(typeid(std::int32_t), {CheckInt, AssignInt, PrintInt});
    FieldKinds::Add(typeid(float), {CheckFloat, AssignFloat, PrintFloat});
    FieldKinds::Add(typeid(std::string), {CheckText, AssignText, PrintText});
    FieldKinds::Add(typeid(Vec2), {CheckVec2, AssignVec2, PrintVec2});
    FieldKinds::Add(typeid(Vec3), {CheckVec3, AssignVec3, PrintVec3});
    // Each field of this type is read as a colour, so three numbers are enough and the fourth
    // becomes 1.
    FieldKinds::Add(typeid(Vec4), {CheckColor, AssignColor, PrintColor});
    // The enumeration functions take the names from the FieldInfo, so they need not know the C++
    // enumeration. The component reference functions do the same with refType.
    FieldKinds::Add(typeid(detail::EnumValue), {CheckEnum, AssignEnum, PrintEnum});
    FieldKinds::Add(typeid(Ref<Object>), {CheckObjectRef, AssignRef, PrintObjectRef});
    FieldKinds::Add(typeid(Ref<Transform>), {CheckObjectRef, AssignRef, PrintObjectRef});
    FieldKinds::Add(typeid(Ref<Component>), {CheckComponentRef, AssignRef, PrintComponentRef});
}

}  // namespace engine
