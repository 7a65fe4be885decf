/*
 * Describes component types at run time, so that code holding only a Component& can reach fields
 * and call operations by name. Registry::Add creates a TypeInfo, gives it a function that adds the
 * component to an object, and lets the type's Describe fill it through a TypeBuilder. The builder
 * turns member pointers into type-erased functions, with the templates in detail choosing the kind
 * from the C++ type at compile time. Those functions cast without checking, so a TypeInfo may only
 * be used with components of its own type.
 */
#pragma once
// The component registry: every component type that scene files may name, with its fields
// (in declaration order) and the operations a button may call (none or one text argument).
// Fields are described once, in the component's own source:
//
//   void SpawnCar::Describe(engine::TypeBuilder<SpawnCar>& t) {
//       t.field("Prefab", &SpawnCar::Prefab).field("PositionPrefab", &SpawnCar::PositionPrefab);
//   }
//
// and the type is added by name: registry.Add<SpawnCar>("SpawnCar").
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Array.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeNames.h"
#include "engine/render/Vec4.h"
#include "engine/scene/Bindings.h"
#include "engine/scene/Template.h"

namespace engine {

// Being an array is no kind of its own: FieldInfo::isArray says so, and the kind is then that of
// one element.
enum class FieldKind {
    Bool,
    Int,
    Float,
    Text,
    Enum,
    Vec2,
    Vec3,
    Color,
    Object,
    Transform,
    Component,
    Template,
    Clip,
    Bindings
};

// One field with its C++ type erased. Whoever uses the void* from `address` must cast it by `kind`
// and `isArray` together, since nothing else records the type.
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    bool isArray = false;
    // Null for fields that are no reference, and for references whose target does not derive from
    // Component.
    const std::type_info* refType = nullptr;  // component references: the target's type
    std::vector<std::string> enumNames;       // enums: the names of 0, 1, ...
    // The component passed in must be of the type this field was described for; the cast inside is
    // a static_cast.
    std::function<void*(Component&)> address;
    // Arrays: the element storage behind `address`.
    void (*resize)(void*, std::size_t) = nullptr;
    // Takes the array's own address, as `address` returns it, and an index below its length. Ask
    // again after a resize instead of keeping the pointer.
    void* (*element)(void*, std::size_t) = nullptr;
    std::size_t (*length)(const void*) = nullptr;
};

// `call` has one signature for both sorts of operation; when takesText is false the text is
// ignored.
struct OperationInfo {
    std::string name;
    bool takesText = false;
    std::function<void(Component&, const std::string&)> call;
};

struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    // Adds a new component of this type to the object and returns it as its base class.
    std::function<Component&(Object&)> add;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

namespace detail {
// Declared but not defined, so a field of a type with no specialization below fails to compile
// instead of getting a wrong kind.
template <class T>
struct FieldTraits;
template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
};
template <>
struct FieldTraits<std::int32_t> {
    static constexpr FieldKind kind = FieldKind::Int;
};
template <>
struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::Text;
};
template <>
struct FieldTraits<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vec2;
};
template <>
struct FieldTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
};
// A Vec4 field is always taken as a colour; there is no kind for a plain four-part vector.
template <>
struct FieldTraits<Vec4> {
    static constexpr FieldKind kind = FieldKind::Color;
};
template <>
struct FieldTraits<Ref<Object>> {
    static constexpr FieldKind kind = FieldKind::Object;
};
template <>
struct FieldTraits<Ref<Transform>> {
    static constexpr FieldKind kind = FieldKind::Transform;
};
// Matches every other Ref; the full specializations for Object and Transform above win over this
// partial one.
template <class C>
struct FieldTraits<Ref<C>> {
    static constexpr FieldKind kind = FieldKind::Component;
};
template <>
struct FieldTraits<Template> {
    static constexpr FieldKind kind = FieldKind::Template;
};
template <>
struct FieldTraits<Clip> {
    static constexpr FieldKind kind = FieldKind::Clip;
};
template <>
struct FieldTraits<Bindings> {
    static constexpr FieldKind kind = FieldKind::Bindings;
};

template <class T>
struct RefTarget {
    static const std::type_info* get() { return nullptr; }
};
template <class C>
struct RefTarget<Ref<C>> {
    static const std::type_info* get() {
        // C must be a complete type here, as is_base_of needs its definition: a forward
        // declaration is not enough for a field of type Ref<C>.
        if constexpr (std::is_base_of_v<Component, C>)
            return &typeid(C);
        else
            return nullptr;
    }
};

template <class T>
struct IsArray : std::false_type {};
template <class T>
struct IsArray<Array<T>> : std::true_type {
    using Element = T;
};
}  // namespace detail

// Appends to the TypeInfo it was given and returns itself for chaining. It holds only a reference,
// so the TypeInfo must outlive it.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // B is C or a base of it (a field declared in a shared base class).
    template <class F, class B>
    requires std::is_base_of_v<B, C> TypeBuilder& field(std::string name, F B::*member) {
        FieldInfo f;
        f.name = std::move(name);
        // The member pointer is captured by value, so the function stays usable after the builder
        // is gone.
        f.address = [member](Component& c) -> void* { return &(static_cast<C&>(c).*member); };
        if constexpr (detail::IsArray<F>::value) {
            using E = typename detail::IsArray<F>::Element;
            // Describes the element, not the array: an Array<float> gets kind Float with isArray
            // true.
            describe<E>(f);
            f.isArray = true;
            // These lambdas capture nothing, which lets them convert to the plain function
            // pointers in FieldInfo; the array type F is compiled into each.
            f.resize = [](void* a, std::size_t n) { static_cast<F*>(a)->resize(n); };
            f.element = [](void* a, std::size_t i) -> void* {
                return &static_cast<F*>(a)->raw()[i];
            };
            f.length = [](const void* a) { return static_cast<const F*>(a)->size(); };
        } else {
            describe<F>(f);
        }
        // Growing the vector moves earlier entries, so pointers to a FieldInfo should be taken
        // only once the type is fully described.
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An enumeration stored as a 32-bit integer; scene files give a name or a number.
    template <class E>
    TypeBuilder& enumField(std::string name, E C::*member, std::vector<std::string> names) {
        // Whoever writes through `address` treats the enum as a 32-bit integer; an enum of another
        // size would have neighbouring bytes overwritten.
        static_assert(std::is_enum_v<E> && sizeof(E) == sizeof(std::int32_t));
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldKind::Enum;
        f.enumNames = std::move(names);
        f.address = [member](Component& c) -> void* { return &(static_cast<C&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The signature of the member function picks the overload, and with it takesText.
    TypeBuilder& op(std::string name, void (C::*fn)()) {
        info_.operations.push_back({std::move(name), false, [fn](Component& c, const std::string&) {
                                        (static_cast<C&>(c).*fn)();
                                    }});
        return *this;
    }
    TypeBuilder& op(std::string name, void (C::*fn)(std::string)) {
        info_.operations.push_back(
            {std::move(name), true,
             [fn](Component& c, const std::string& a) { (static_cast<C&>(c).*fn)(a); }});
        return *this;
    }

private:
    template <class T>
    static void describe(FieldInfo& f) {
        f.kind = detail::FieldTraits<T>::kind;
        f.refType = detail::RefTarget<T>::get();
    }
    TypeInfo& info_;
};

class Registry {
public:
    static Registry& instance();

    // Describe is run after `add` is set, and the returned entry can still be extended by the
    // caller.
    template <class C>
    TypeInfo& Add(std::string name) {
        TypeInfo& info = create(name, typeid(C));
        info.add = [](Object& o) -> Component& { return o.AddComponent<C>(); };
        // Describe is optional. If it is missing, or cannot be called with a TypeBuilder<C>&, the
        // type is registered without fields and without an error.
        if constexpr (requires(TypeBuilder<C> & b) { C::Describe(b); }) {
            TypeBuilder<C> builder(info);
            C::Describe(builder);
        }
        return info;
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    TypeInfo& create(const std::string& name, const std::type_info& type);
    // Held by pointer so that a TypeInfo& returned by Add stays valid while more types are added.
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

}  // namespace engine
