#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
double GameClock() {
    return World::current().time().time;
}
long long FrameCount() {
    return World::current().time().frameCount;
}
}  // namespace detail

void World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (owner.destroyed_ || !owner.object_->activeInHierarchy_) {
        Log(std::string("routine not started: ") + owner.typeName() + " on " +
            owner.object_->path() + " is inactive");
        h.destroy();
        return;
    }
    routines_.push_back({h, &owner});
    ++owner.routines_;
    resumeRoutine(routines_.size() - 1);
}

void World::StopRoutines(Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner) r.stopped = true;
}

bool World::routineReady(const RoutineEntry& r) const {
    const auto& p = r.handle.promise();
    switch (p.waitKind) {
        case Routine::WaitKind::Seconds:
            return time_.time + kClockEpsilon >= p.resumeAt;
        case Routine::WaitKind::Frame:
            return time_.frameCount > p.suspendedFrame;
        case Routine::WaitKind::Operation:
            return p.operation->isDone();
        case Routine::WaitKind::None:
            return true;
    }
    return false;
}

void World::resumeRoutine(std::size_t index) {
    // Copies: the routine may start others, which can move the vector under its entry.
    Routine::Handle h = routines_[index].handle;
    Component* owner = routines_[index].owner;
    h.promise().waitKind = Routine::WaitKind::None;
    h.promise().operation.reset();
    bool over = false;
    try {
        h.resume();
        if (auto err = h.promise().error) {
            h.promise().error = nullptr;
            std::rethrow_exception(err);
        }
        over = h.done();
    } catch (const HandlerFailure& e) {
        LogFailure(owner, "routine", e);
        over = true;
    }
    if (!over) return;
    // Starting routines only appends, so the entry is normally where it was.
    if (index < routines_.size() && routines_[index].handle == h) {
        routines_[index].stopped = true;
        return;
    }
    for (auto& r : routines_)
        if (r.handle == h) r.stopped = true;
}

void World::runRoutines() {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped || routines_[i].owner->destroyed_ || !routineReady(routines_[i]))
            continue;
        resumeRoutine(i);
    }
    reapRoutines();
}

void World::reapRoutines() {
    // A destroyed owner's routines go here, in one pass, not one pass per destroyed owner.
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (!r.stopped && !r.owner->destroyed_) return false;
        r.handle.destroy();
        if (!r.owner->destroyed_)
            --r.owner->routines_;
        else
            r.owner->routines_ = 0;
        return true;
    });
}

}  // namespace engine
