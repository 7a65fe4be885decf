/*
 * Passes a component's enable, disable and coroutine requests to its object's world, and defines
 * small helpers for handles, transforms and missing references.
 */
#include "engine/core/Component.h"

#include "engine/core/Errors.h"
#include "engine/core/TypeNames.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
Handle HandleOf(const Object& o) {
    return o.handle();
}
Handle HandleOf(const Component& c) {
    return c.handle();
}
// The pointer must have come from an Object*: a cast from void* checks nothing.
Transform* TransformOf(void* object) {
    return &static_cast<Object*>(object)->transform();
}
void ThrowMissing(const char* what) {
    throw MissingReference(what);
}
}  // namespace detail

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    Object& o = *object_;
    // The new flag is already stored; only the world's call is skipped here.
    if (o.inBatch_ || !o.activeInHierarchy_ || !awoken_) return;
    if (enabled && !enableCalled_) o.world_->enableComponent(*this);
    if (!enabled && enableCalled_) o.world_->disableComponent(*this);
}

const char* Component::typeName() const {
    return TypeNameOf(*cppType_);
}

void Component::StartCoroutine(Routine routine) {
    object_->world_->StartRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
    object_->world_->StopRoutines(*this);
}

}  // namespace engine
