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
    routines_.push_back({h, &owner, owner.routineEpoch_});
    resumeRoutine(routines_.size() - 1);
}

void World::StopRoutines(Component& owner) {
    // Marks them all at once: a walk over every routine per stopped component was quadratic
    // when a large tree was deactivated.
    ++owner.routineEpoch_;
}

bool World::routineOver(const RoutineEntry& r) {
    return r.stopped || r.owner->destroyed_ || r.epoch != r.owner->routineEpoch_;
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
        if (routineOver(routines_[i]) || !routineReady(routines_[i])) continue;
        resumeRoutine(i);
    }
    reapRoutines();
}

void World::reapRoutines() {
    // Stopped and destroyed owners' routines go here, in one pass.
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (!routineOver(r)) return false;
        r.handle.destroy();
        return true;
    });
}

}  // namespace engine
