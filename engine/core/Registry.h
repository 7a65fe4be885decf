#pragma once
// The component registry: every component type that scene files may name, with its fields
// (in declaration order) and the operations a button may call (none or one text argument).
// Fields are described once, in the component's own source:
//
//   void SpawnCar::Describe(engine::TypeBuilder<SpawnCar>& t) {
//       t.field("Prefab", &SpawnCar::Prefab).field("PositionPrefab", &SpawnCar::PositionPrefab);
//   }
//
// or, for a family sharing a base, once in the base's header:
//
//   template <class Self>
//   static void Describe(engine::TypeBuilder<Self>& t) { t.field("velocidade", &Self::velocidade);
//   }
//
// and the type is added by name: registry.Add<SpawnCar>("SpawnCar"). How a field's value is
// read, checked and printed is its kind (engine/core/FieldKind.h), found by the field's C++
// type; an engine::Array<T> field is an array of T's kind.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Array.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

struct FieldKind;

struct FieldInfo {
    std::string name;
    const std::type_info* kindType = nullptr;        // the C++ type its kind is found by
    bool isArray = false;                            // an engine::Array of the kind
    const std::type_info* refType = nullptr;         // component references: the target's type
    std::vector<std::string> enumNames;              // enums: the names of 0, 1, ...
    std::optional<std::pair<double, double>> range;  // numbers: the values allowed, inclusive
    std::function<void*(Component&)> address;
    // Arrays: the element storage behind `address`.
    void (*resize)(void*, std::size_t) = nullptr;
    void* (*element)(void*, std::size_t) = nullptr;
    std::size_t (*length)(const void*) = nullptr;

    // The kind of the field, or of each element of an array. Looked up when first used, so
    // types and kinds may be registered in any order; a type without a kind is a fault in the
    // engine (std::logic_error naming the type).
    const FieldKind& kind() const;

private:
    mutable const FieldKind* kind_ = nullptr;
};

struct OperationInfo {
    std::string name;
    bool takesText = false;
    std::function<void(Component&, const std::string&)> call;
};

struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    std::function<Component&(Object&)> add;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

namespace detail {
// Enumerations share one kind, whatever their C++ type.
struct EnumValue {};

// Every Ref<C> to a component shares the kind of Ref<Component>; the field keeps C.
template <class T>
struct KindKey {
    using type = T;
};
template <class C>
requires std::is_base_of_v<Component, C>
struct KindKey<Ref<C>> {
    using type = Ref<Component>;
};

template <class T>
struct RefTarget {
    static const std::type_info* get() { return nullptr; }
};
template <class C>
struct RefTarget<Ref<C>> {
    static const std::type_info* get() {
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

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // B is C or a base of it (a field declared in a shared base class).
    template <class F, class B>
    requires std::is_base_of_v<B, C> TypeBuilder& field(std::string name, F B::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.address = [member](Component& c) -> void* { return &(static_cast<C&>(c).*member); };
        if constexpr (detail::IsArray<F>::value) {
            using E = typename detail::IsArray<F>::Element;
            describe<E>(f);
            f.isArray = true;
            f.resize = [](void* a, std::size_t n) { static_cast<F*>(a)->resize(n); };
            f.element = [](void* a, std::size_t i) -> void* {
                return &static_cast<F*>(a)->raw()[i];
            };
            f.length = [](const void* a) { return static_cast<const F*>(a)->size(); };
        } else {
            describe<F>(f);
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An enumeration stored as a 32-bit integer; scene files give a name or a number.
    template <class E, class B>
    requires std::is_base_of_v<B, C> TypeBuilder& enumField(std::string name, E B::*member,
                                                            std::vector<std::string> names) {
        static_assert(std::is_enum_v<E> && sizeof(E) == sizeof(std::int32_t));
        FieldInfo f;
        f.name = std::move(name);
        f.kindType = &typeid(detail::EnumValue);
        f.enumNames = std::move(names);
        f.address = [member](Component& c) -> void* { return &(static_cast<C&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Limits the number field added last (each element of an array): a value outside
    // [lo, hi] is an error in the scene file.
    TypeBuilder& range(double lo, double hi) {
        info_.fields.back().range = std::make_pair(lo, hi);
        return *this;
    }

    // A base class's operation converts to C's: a family declares its operations once.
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
        f.kindType = &typeid(typename detail::KindKey<T>::type);
        f.refType = detail::RefTarget<T>::get();
    }
    TypeInfo& info_;
};

class Registry {
public:
    static Registry& instance();

    template <class C>
    TypeInfo& Add(std::string name) {
        TypeInfo& info = create(name, typeid(C));
        info.add = [](Object& o) -> Component& { return o.AddComponent<C>(); };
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
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

}  // namespace engine
