/*
 * Owns the game's objects and runs its frame: input, starts, fixed steps, updates, routines,
 * render and end-of-frame work. Destroying has two stages: destroyNow calls the handlers, marks
 * the tree and blanks its list slots, and compact later frees the memory and closes the gaps.
 * Handlers may create objects, add components or queue work while a list is being walked, so the
 * loops go by index or move the list out first.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Set by the constructor and cleared by the destructor, so a new world can be made once the old
// one is gone.
World* g_current = nullptr;
}  // namespace

World::World() {
    if (g_current) {
        std::fprintf(stderr, "engine: a second world was created while one exists\n");
        std::abort();
    }
    g_current = this;
    realStart_ = detail::SteadyNow();
}

World::~World() {
    // Tear down without callbacks: the process state is going, not the game.
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
    // Objects go after the routines, because destroying a coroutine frame runs the destructors of
    // its locals, which may still refer to components.
    for (auto& o : objects_) {
        for (auto& c : o->components_) HandleTable::Release(c->handle_);
        HandleTable::Release(o->handle_);
    }
    objects_.clear();
    g_current = nullptr;
}

World& World::current() {
    if (!g_current) {
        std::fprintf(stderr, "engine: no world exists\n");
        std::abort();
    }
    return *g_current;
}

bool World::exists() {
    return g_current != nullptr;
}

// --- objects

Object& World::CreateObject(std::string name, Object* parent) {
    objects_.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name))));
    Object& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        // A child made under a kept object is kept too, so a tree survives a scene load as a
        // whole.
        o.persistent_ = parent->persistent_;
    }
    o.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    // Waking is put off until EndBatch, so an Awake can find the rest of the tree already built.
    if (batchDepth_ > 0) {
        o.inBatch_ = true;
        batch_.push_back(&o);
    }
    return o;
}

void World::EndBatch() {
    // With nested batches, the outermost one does the waking.
    if (--batchDepth_ > 0) return;
    std::vector<Object*> made = std::move(batch_);
    batch_.clear();
    // The flags are cleared before the first wake, so a component that an Awake adds to another
    // active object of the batch wakes at once.
    for (Object* o : made) o->inBatch_ = false;
    for (Object* o : made)
        if (!o->destroyed_ && o->activeInHierarchy_) wake(*o);
}

void World::registerComponent(Component& c) {
    c.handle_ = HandleTable::Allocate(&c);
    if (c.updater_) {
        // The stored index lets destroyNow blank the slot without a search; compact renumbers it
        // when entries move.
        c.worldIndex_ = updaters_.size();
        updaters_.push_back(&c);
    }
    if (c.fixedUpdater_) {
        c.fixedIndex_ = fixedUpdaters_.size();
        fixedUpdaters_.push_back(&c);
    }
    Object& o = *c.object_;
    if (!o.inBatch_ && o.activeInHierarchy_) {
        c.awoken_ = true;
        Guard(&c, "Awake", [&] { c.Awake(); });
        // Checked again after Awake, which may have disabled the component, deactivated its object
        // or already caused the enable.
        if (c.enabled_ && o.activeInHierarchy_ && !c.enableCalled_) enableComponent(c);
    }
}

void World::wake(Object& o) {
    // Indexed: Awake may add components to this object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        // The list holds pointers, so this reference stays good when an Awake makes the list grow.
        Component& c = *o.components_[i];
        if (!c.awoken_) {
            // Set before the call, so a nested wake of the same object doesn't run Awake twice.
            c.awoken_ = true;
            Guard(&c, "Awake", [&] { c.Awake(); });
        }
        if (c.enabled_ && o.activeInHierarchy_ && !c.enableCalled_ && !c.destroyed_)
            enableComponent(c);
    }
}

void World::objectActivated(Object& o) {
    if (o.inBatch_) return;
    wake(o);
}

void World::objectDeactivated(Object& o) {
    if (o.inBatch_) return;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enableCalled_) disableComponent(c);
        // Done for disabled components too, as their routines may still be running;
        // disableComponent itself doesn't stop routines.
        StopRoutines(c);
    }
}

void World::enableComponent(Component& c) {
    c.enableCalled_ = true;
    Guard(&c, "OnEnable", [&] { c.OnEnable(); });
    // A component switched off and on before its Start is listed twice; runStarts skips the second
    // entry because started_ is set by then.
    if (!c.started_) pendingStart_.push_back(&c);
}

void World::disableComponent(Component& c) {
    // Cleared before the call, so a nested deactivation doesn't run OnDisable again.
    c.enableCalled_ = false;
    Guard(&c, "OnDisable", [&] { c.OnDisable(); });
}

void World::Destroy(Object& object, float delay) {
    if (object.destroyed_) return;
    // A NaN delay counts as none. Even with no delay the object lives until the end of the frame,
    // when runEndOfFrame looks at the entries.
    const double due = time_.time + static_cast<double>(std::isnan(delay) ? 0.0f : delay);
    // Only an earlier time is worth an entry: asking again and again costs nothing.
    if (due >= object.destroyDue_) return;
    object.destroyDue_ = due;
    // Holds the handle and not the pointer, since the object may be freed before the entry falls
    // due.
    destroys_.push_back({object.handle_, due});
}

void World::DontDestroyOnLoad(Object& object) {
    // Only whole trees are kept: the root of the object's tree is what survives.
    Object* root = &object;
    while (root->parent_) root = root->parent_;
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->persistent_ = true;
        for (Object* c : o->children()) stack.push_back(c);
    }
}

void World::destroyNow(Object& root) {
    if (root.destroyed_) return;
    // Borrowed buffers: a mass destroy would otherwise allocate two vectors per object.
    std::vector<Object*> tree = std::move(destroyTree_);  // pre-order
    std::vector<Object*> stack = std::move(destroyStack_);
    tree.clear();
    stack.assign(1, &root);
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        const auto& kids = o->children();
        // Pushed last to first so they pop first to last: a root A with children B and C gives A,
        // B, C.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    // The whole tree gets OnDisable before the first OnDestroy, and nothing is marked destroyed
    // until both passes are over, so handlers still find the objects of their tree in place.
    for (Object* o : tree)
        for (auto& c : o->components_)
            if (c->enableCalled_) disableComponent(*c);
    for (Object* o : tree)
        for (auto& c : o->components_)
            if (c->awoken_) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
    // The lists are cleaned in compact(), one pass each, not one pass per destroyed object:
    // pending starts, routines (a destroyed owner's never resume), the parent's children.
    for (Object* o : tree) {
        // Slots are blanked, not erased: runUpdates or a fixed step may be walking these lists by
        // index, and the indices of other components must stay true.
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            if (c->updater_) updaters_[c->worldIndex_] = nullptr;
            if (c->fixedUpdater_) fixedUpdaters_[c->fixedIndex_] = nullptr;
            HandleTable::Release(c->handle_);
        }
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
        HandleTable::Release(o->handle_);
    }
    // Just the root's parent can outlive the tree, so no other child list needs sweeping. The flag
    // keeps a parent from being listed twice when several of its children go.
    if (Object* parent = root.parent_; parent && !parent->destroyed_ && !parent->childrenDirty_) {
        parent->childrenDirty_ = true;
        dirtyParents_.push_back(parent);
    }
    root.parent_ = nullptr;
    needsCompact_ = true;
    destroyTree_ = std::move(tree);
    destroyStack_ = std::move(stack);
}

// Call this outside loops over the world's lists, as it shifts their entries and frees objects.
void World::compact() {
    // Comes first because it reads each routine's owner, which must still be in memory. It also
    // runs when nothing was destroyed, to drop routines that finished or were stopped.
    reapRoutines();
    if (!needsCompact_) return;
    needsCompact_ = false;
    for (Object* p : dirtyParents_) p->children();  // sweeps; p is still owned here
    dirtyParents_.clear();
    // Reads destroyed_, so it has to run before the objects are freed below.
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    std::erase(updaters_, nullptr);
    // With A, a blank and C, C moves from slot 2 to slot 1 and its stored index must follow.
    for (std::size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->worldIndex_ = i;
    std::erase(fixedUpdaters_, nullptr);
    for (std::size_t i = 0; i < fixedUpdaters_.size(); ++i) fixedUpdaters_[i]->fixedIndex_ = i;
    // One pass that frees each destroyed object while it is in the cache, keeping the order.
    std::size_t kept = 0;
    // For a live A, a destroyed B and a live C, A stays in slot 0, B is freed, C moves to slot 1
    // and the list is cut to two.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i]->destroyed_)
            objects_[i].reset();
        else if (i != kept)
            objects_[kept++] = std::move(objects_[i]);
        else
            ++kept;
    }
    objects_.resize(kept);
}

std::vector<Object*> World::FindObjectsWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    // Destroyed objects need no check of their own: destroyNow clears activeInHierarchy_.
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

Object* World::FindObject(const std::string& name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

Object* World::FindAnyObject(const std::string& name) const {
    // Inactive objects count here, unlike in FindObject, so destroyed ones must be ruled out by
    // their own flag.
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name_ == name) return o.get();
    return nullptr;
}

void World::QueueTriggerEnter(Object& receiver, Object& other) {
    // Delivered by runFixedSteps after a physics step. Handles are kept because either object may
    // be gone by then.
    triggers_.push_back({receiver.handle_, other.handle_});
}

// --- the frame

void World::Frame(float unscaledDelta) {
    TimeState& t = time_;
    // A NaN frame time would poison the clock for good; it counts as no time.
    if (std::isnan(unscaledDelta)) unscaledDelta = 0;
    // At the default cap of 1/3 s, a 2 s hitch moves the game on by a third of a second; a
    // negative time counts as 0.
    t.unscaledDeltaTime = std::min(std::max(unscaledDelta, 0.0f), t.maximumDeltaTime);
    // Held to its range again, since code can write timeScale through time() without going by
    // setTimeScale.
    t.timeScale = Time::ClampScale(t.timeScale);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += t.unscaledDeltaTime;
    ++t.frameCount;

    // 1. Input
    input_.BeginFrame();
    if (inputHandler_) inputHandler_();
    // Moved out first, so a gesture queued by another gesture waits for the next frame.
    std::vector<std::function<void()>> gestures = std::move(gestures_);
    gestures_.clear();
    for (auto& gesture : gestures) gesture();
    // 2-5
    runStarts();
    runFixedSteps();
    runUpdates();
    runRoutines();
    // 6. Render
    if (render_) render_(*this);
    // 7. End of frame
    runEndOfFrame();
}

void World::runStarts() {
    // Repeats until the list stays empty, so a component made and enabled in a Start gets its own
    // Start in this frame, before the updates.
    while (!pendingStart_.empty()) {
        std::vector<Component*> now = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : now) {
            // One skipped as inactive isn't lost: started_ is still false, so enableComponent
            // lists it again.
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Guard(c, "Start", [&] { c->Start(); });
        }
    }
}

void World::runFixedSteps() {
    TimeState& t = time_;
    // Nothing is owed while fixed steps are off, so turning them on later runs no burst.
    if (!(t.fixedDeltaTime > 0)) {
        t.fixedAccumulator = 0;
        return;
    }
    // A step below the floor would be lost in the clock's rounding and run every frame.
    t.fixedDeltaTime = std::max(t.fixedDeltaTime, kMinFixedDeltaTime);
    // At the default 0.02 s step, a 0.05 s frame runs two steps and leaves 0.01; the next such
    // frame has 0.06 and runs three.
    t.fixedAccumulator += t.deltaTime;
    const float frameDelta = t.deltaTime;
    int steps = 0;
    while (t.fixedAccumulator + kClockEpsilon >= t.fixedDeltaTime) {
        // True once 2000 steps have run; the time still owed is dropped, not carried into the next
        // frame.
        if (steps++ == kMaxFixedStepsPerFrame) {
            t.fixedAccumulator = 0;
            break;
        }
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.inFixedStep = true;
        // FixedUpdate and trigger handlers read the fixed step as deltaTime; the frame's own value
        // comes back after the loop, for Update.
        t.deltaTime = t.fixedDeltaTime;
        // Only components with their own FixedUpdate are listed; those made during the step
        // wait for the next one.
        const std::size_t n = fixedUpdaters_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = fixedUpdaters_[i];
            // A blank slot belongs to a component destroyed since the last compact.
            if (c && c->started_ && c->isActiveAndEnabled())
                Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
        if (physicsStep_) physicsStep_(t.fixedDeltaTime);
        // Moved out first, so events queued by a handler wait for the next step.
        std::vector<TriggerEvent> events = std::move(triggers_);
        triggers_.clear();
        for (const TriggerEvent& e : events) {
            auto* receiver = static_cast<Object*>(HandleTable::Resolve(e.receiver));
            auto* other = static_cast<Object*>(HandleTable::Resolve(e.other));
            if (!receiver || !other || !receiver->activeInHierarchy_) continue;
            for (std::size_t i = 0; i < receiver->components_.size(); ++i) {
                Component* c = receiver->components_[i].get();
                // Unlike FixedUpdate, this doesn't wait for Start: a component may get a trigger
                // before its Start has run.
                if (c->isActiveAndEnabled())
                    Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
            }
        }
        t.inFixedStep = false;
    }
    t.deltaTime = frameDelta;
}

void World::runUpdates() {
    // The count is taken once, so components added during this pass get their first Update next
    // frame, after their Start.
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) Guard(c, "Update", [&] { c->Update(); });
    }
}

// --- end of frame

void World::runEndOfFrame() {
    if (!destroys_.empty()) {
        std::vector<DelayedDestroy> due;
        // Due entries are copied out before anything is destroyed, because handlers may call
        // Destroy and grow destroys_. Such new entries wait for the next frame's end, even with no
        // delay.
        std::erase_if(destroys_, [&](const DelayedDestroy& d) {
            if (d.due > time_.time + kClockEpsilon) return false;
            due.push_back(d);
            return true;
        });
        for (const auto& d : due)
            if (auto* o = static_cast<Object*>(HandleTable::Resolve(d.object))) destroyNow(*o);
    }
    if (!loads_.empty()) advanceLoads();
    // Follows the destroys and loads so that one pass clears up after both; the hooks then see
    // lists without destroyed objects.
    compact();
    for (auto& hook : endOfFrame_) hook();
}

void World::LogFailure(const Component* c, const char* handler, const HandlerFailure& e) {
    // A failure in a Door's Update reads "Door.Update on", then the object's path and the message.
    // With no component, the handler's name stands alone.
    std::string where = c ? std::string(c->typeName()) + "." + handler : handler;
    if (c && c->object_) where += " on " + c->object_->path();
    Log(where + ": " + e.what());
}

// --- facades

std::vector<Object*> FindObjectsWithTag(const std::string& tag) {
    // These free functions spare components from holding a world; like Time, they abort when none
    // exists.
    return World::current().FindObjectsWithTag(tag);
}
Object* FindObject(const std::string& name) {
    return World::current().FindObject(name);
}
void Destroy(Object& object, float delay) {
    World::current().Destroy(object, delay);
}
void DontDestroyOnLoad(Object& object) {
    World::current().DontDestroyOnLoad(object);
}

}  // namespace engine
