/*
 * Implements the scene tree: transforms store local values, and world values are worked out on
 * demand by recursing through the parents, so nothing cached goes stale when an ancestor moves.
 * Object owns its components but holds plain pointers to its parent and children. Changes to the
 * active flag or the parent both end in updateHierarchyActive, which walks down the tree and tells
 * the World about each object whose effective state flipped.
 */
#include "engine/core/Object.h"

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// --- Transform

Transform* Transform::parent() const {
    Object* p = object_->parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

// Scale, then rotation, then translation; setPosition undoes them in the reverse order.
Vec3 Transform::TransformPoint(Vec3 local) const {
    return position() + rotation() * (lossyScale() * local);
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    if (!p) {
        localPosition_ = world;
        return;
    }
    const Vec3 s = p->lossyScale();
    const Vec3 v = p->rotation().Inverse() * (world - p->position());
    // With an unrotated parent at x = 10 and scale 2, world x = 14 gives (14 - 10) / 2 = 2. An
    // axis with zero scale cannot be inverted, so its local value becomes 0.
    localPosition_ = {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quat world) {
    const Transform* p = parent();
    localRotation_ = p ? p->rotation().Inverse() * world : world;
}

int Transform::childCount() const {
    return static_cast<int>(object_->children().size());
}

Transform& Transform::GetChild(int index) const {
    const auto& ch = object_->children();
    // A negative index wraps to a huge unsigned value, so the one comparison rejects both ends.
    const auto u = static_cast<std::size_t>(index);
    if (u >= ch.size()) throw IndexOutOfRange(u, ch.size());
    return ch[u]->transform();
}

// Walks one name per level, and the first child with a matching name wins, with no backtracking to
// a later sibling of the same name. An empty path looks for a child whose name is empty; it does
// not return this transform.
Transform* Transform::Find(const std::string& path) const {
    const Object* at = object_;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Object* next = nullptr;
        for (const Object* c : at->children())
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(&at->transform());
}

// --- Object

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    transform_.object_ = this;
    handle_ = HandleTable::Allocate(this);
}

Object::~Object() {
    HandleTable::Release(handle_);
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    updateHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::updateHierarchyActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // An unchanged effective state ends the walk here, since the descendants depend on nothing
    // else above them. Setting the own flag under an inactive parent therefore notifies nobody.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        world_->objectActivated(*this);
    else
        world_->objectDeactivated(*this);
    // Copied: a callback may reparent or create children while we walk.
    const std::vector<Object*> kids = children();
    for (Object* c : kids)
        if (c->parent_ == this) c->updateHierarchyActive(activeInHierarchy_);
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // An object under its own descendant would make a loop of parents: refused.
    for (Object* up = parent; up; up = up->parent_)
        if (up == this) {
            Log("SetParent: \"" + path() + "\" cannot go under its own child \"" + parent->path() +
                "\"");
            return;
        }
    // Read before the parent changes, as both are computed through the old parent. Local scale is
    // not adjusted, so the world scale may change.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
    }
    updateHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::sweepChildren() const {
    childrenDirty_ = false;
    std::erase_if(children_, [](const Object* c) { return c->destroyed_; });
}

Component* Object::GetComponentByType(const std::string& typeName) const {
    for (auto& c : components_)
        if (typeName == c->typeName()) return c.get();
    return nullptr;
}

Component& Object::attach(std::unique_ptr<Component> c, const std::type_info& type, bool updater,
                          bool fixedUpdater, bool imageRenderer) {
    Component& ref = *c;
    // The owner and flags are filled in before registerComponent, so the World receives a
    // component that already knows its object.
    ref.object_ = this;
    ref.cppType_ = &type;
    ref.updater_ = updater;
    ref.fixedUpdater_ = fixedUpdater;
    ref.imageRenderer_ = imageRenderer;
    components_.push_back(std::move(c));
    world_->registerComponent(ref);
    return ref;
}

}  // namespace engine
