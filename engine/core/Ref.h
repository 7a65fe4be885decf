#pragma once
// Ref<T>: a reference to a scene object, its transform, or a component, set in the scene
// file or by code. A destroyed or never-set target reads as missing; using a missing one
// (->, *) throws MissingReference, which stops the current handler.
#include <type_traits>
#include <typeinfo>

#include "engine/core/Errors.h"
#include "engine/core/Handle.h"

namespace engine {

class Object;
class Transform;
class Component;

// Type-erased part, so scene loading can assign any Ref<T> through one path.
class RefBase {
public:
    Handle handle() const { return handle_; }
    void setHandle(Handle h) { handle_ = h; }

protected:
    Handle handle_{};
};

namespace detail {
Handle HandleOf(const Object& o);
Handle HandleOf(const Component& c);
Transform* TransformOf(void* object);
[[noreturn]] void ThrowMissing(const char* what);
const char* ComponentTypeName(const std::type_info& type);
}  // namespace detail

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) handle_ = handleFor(*target);
    }
    Ref(T& target) { handle_ = handleFor(target); }

    T* get() const {
        void* p = HandleTable::Resolve(handle_);
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, Transform>) {
            return detail::TransformOf(p);
        } else if constexpr (std::is_same_v<T, Object>) {
            return static_cast<Object*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }
    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }

private:
    T& checked() const {
        T* p = get();
        if (!p) detail::ThrowMissing(typeName());
        return *p;
    }
    static Handle handleFor(T& t);
    static const char* typeName() {
        if constexpr (std::is_same_v<T, Transform>)
            return "Transform";
        else if constexpr (std::is_same_v<T, Object>)
            return "object";
        else
            return detail::ComponentTypeName(typeid(T));
    }
};

}  // namespace engine
