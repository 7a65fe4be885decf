#pragma once
// Scene objects and their transforms. An object has a name, a tag, its own active flag,
// a parent and children, and components. It is active in the hierarchy when it and every
// ancestor are active; only then do its components run.
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Pool.h"

namespace engine {

class Component;
class Object;
class World;

class Transform {
public:
    Object& object() const { return *object_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::Euler(deg); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    Vec3 lossyScale() const;

    // Rotates about the object's own axes by Euler degrees (Z, then X, then Y).
    void Rotate(Vec3 eulerDeg) { localRotation_ = localRotation_ * Quat::Euler(eulerDeg); }
    // Rotates about the world axes.
    void RotateWorld(Vec3 eulerDeg) { setRotation(Quat::Euler(eulerDeg) * rotation()); }
    Vec3 TransformPoint(Vec3 local) const;

    Transform* parent() const;
    int childCount() const;
    Transform& GetChild(int index) const;            // throws IndexOutOfRange
    Transform* Find(const std::string& path) const;  // "A/B" below this transform

private:
    friend class Object;
    Object* object_ = nullptr;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

class Object : public detail::Pooled {
public:
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Object* parent() const { return parent_; }
    // Destroyed children leave the list when it is next read, so a mass destroy is linear.
    const std::vector<Object*>& children() const {
        if (childrenDirty_) sweepChildren();
        return children_;
    }
    void SetParent(Object* parent, bool worldPositionStays = true);
    std::string path() const;  // "Root/Child/Grandchild"

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Object* c : children())
            if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    Component* GetComponentByType(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Handle handle() const { return handle_; }
    bool destroyed() const { return destroyed_; }
    bool persistent() const { return persistent_; }
    World& world() const { return *world_; }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

private:
    friend class World;
    friend class Component;
    Object(World& world, std::string name);
    Component& attach(std::unique_ptr<Component> c, const std::type_info& type, bool updater,
                      bool fixedUpdater, bool imageRenderer);
    void updateHierarchyActive(bool parentActive);
    void sweepChildren() const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    mutable bool childrenDirty_ = false;  // a child was destroyed since the list was swept
    bool persistent_ = false;             // kept across scene loads
    bool inBatch_ = false;                // created in an open batch: wakes when the batch closes
    Object* parent_ = nullptr;
    mutable std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    Handle handle_{};
    double destroyDue_ = std::numeric_limits<double>::infinity();  // earliest queued destroy
};

}  // namespace engine
