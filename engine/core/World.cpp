#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/TypeNames.h"

namespace engine {
namespace {
World* g_current = nullptr;
// Waits compare sums of frame times; this absorbs the rounding of those sums.
constexpr double kClockEpsilon = 1e-6;

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// A background scene load, as the game sees it.
class World::SceneLoadOperation : public AsyncOperation {
public:
    void setProgress(float p) { progress_ = p; }
    void finish() {
        progress_ = 1;
        done_ = true;
    }
};

namespace detail {
Handle HandleOf(const Object& o) {
    return o.handle();
}
Handle HandleOf(const Component& c) {
    return c.handle();
}
Transform* TransformOf(void* object) {
    return &static_cast<Object*>(object)->transform();
}
void ThrowMissing(const char* what) {
    throw MissingReference(what);
}
double GameClock() {
    return World::current().time().time;
}
long long FrameCount() {
    return World::current().time().frameCount;
}
}  // namespace detail

World::World() {
    if (g_current) {
        std::fprintf(stderr, "engine: a second world was created while one exists\n");
        std::abort();
    }
    g_current = this;
    realStart_ = Now();
}

World::~World() {
    // Tear down without callbacks: the process state is going, not the game.
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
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
        o.persistent_ = parent->persistent_;
    }
    o.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    if (batchDepth_ > 0) {
        o.inBatch_ = true;
        batch_.push_back(&o);
    }
    return o;
}

void World::EndBatch() {
    if (--batchDepth_ > 0) return;
    std::vector<Object*> made = std::move(batch_);
    batch_.clear();
    for (Object* o : made) o->inBatch_ = false;
    for (Object* o : made)
        if (!o->destroyed_ && o->activeInHierarchy_) wake(*o);
}

void World::registerComponent(Component& c) {
    c.handle_ = HandleTable::Allocate(&c);
    c.worldIndex_ = components_.size();
    components_.push_back(&c);
    Object& o = *c.object_;
    if (!o.inBatch_ && o.activeInHierarchy_) {
        c.awoken_ = true;
        Guard(&c, "Awake", [&] { c.Awake(); });
        if (c.enabled_ && o.activeInHierarchy_ && !c.enableCalled_) enableComponent(c);
    }
}

void World::wake(Object& o) {
    // Indexed: Awake may add components to this object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.awoken_) {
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
        if (c.routines_ > 0) StopRoutines(c);
    }
}

void World::enableComponent(Component& c) {
    c.enableCalled_ = true;
    Guard(&c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started_) pendingStart_.push_back(&c);
}

void World::disableComponent(Component& c) {
    c.enableCalled_ = false;
    Guard(&c, "OnDisable", [&] { c.OnDisable(); });
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    Object& o = *object_;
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

void World::Destroy(Object& object, float delay) {
    if (object.destroyed_) return;
    destroys_.push_back({object.handle_, time_.time + static_cast<double>(delay)});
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
        for (Object* c : o->children_) stack.push_back(c);
    }
}

void World::destroyNow(Object& root) {
    if (root.destroyed_) return;
    std::vector<Object*> tree;  // pre-order
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (Object* o : tree) {
        for (auto& c : o->components_) {
            if (c->enableCalled_) disableComponent(*c);
            if (c->routines_ > 0) StopRoutines(*c);
        }
    }
    for (Object* o : tree)
        for (auto& c : o->components_)
            if (c->awoken_) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
    for (Object* o : tree) {
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            if (c->routines_ > 0) StopRoutines(*c);
            components_[c->worldIndex_] = nullptr;
            std::erase(pendingStart_, c.get());
            HandleTable::Release(c->handle_);
        }
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
        HandleTable::Release(o->handle_);
    }
    if (root.parent_ && !root.parent_->destroyed_) std::erase(root.parent_->children_, &root);
    root.parent_ = nullptr;
    needsCompact_ = true;
}

void World::compact() {
    reapRoutines();
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = i;
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
}

std::vector<Object*> World::FindObjectsWithTag(const std::string& tag) const {
    std::vector<Object*> out;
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
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name_ == name) return o.get();
    return nullptr;
}

void World::QueueTriggerEnter(Object& receiver, Object& other) {
    triggers_.push_back({receiver.handle_, other.handle_});
}

// --- the frame

void World::Frame(float unscaledDelta) {
    TimeState& t = time_;
    t.unscaledDeltaTime = std::min(std::max(unscaledDelta, 0.0f), t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += t.unscaledDeltaTime;
    ++t.frameCount;

    // 1. Input
    input_.BeginFrame();
    if (inputHandler_) inputHandler_();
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
    while (!pendingStart_.empty()) {
        std::vector<Component*> now = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : now) {
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Guard(c, "Start", [&] { c->Start(); });
        }
    }
}

void World::runFixedSteps() {
    TimeState& t = time_;
    t.fixedAccumulator += t.deltaTime;
    const float frameDelta = t.deltaTime;
    while (t.fixedDeltaTime > 0 && t.fixedAccumulator + kClockEpsilon >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c && c->started_ && c->isActiveAndEnabled())
                Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
        if (physicsStep_) physicsStep_(t.fixedDeltaTime);
        std::vector<TriggerEvent> events = std::move(triggers_);
        triggers_.clear();
        for (const TriggerEvent& e : events) {
            auto* receiver = static_cast<Object*>(HandleTable::Resolve(e.receiver));
            auto* other = static_cast<Object*>(HandleTable::Resolve(e.other));
            if (!receiver || !other || !receiver->activeInHierarchy_) continue;
            for (std::size_t i = 0; i < receiver->components_.size(); ++i) {
                Component* c = receiver->components_[i].get();
                if (c->isActiveAndEnabled())
                    Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
            }
        }
        t.inFixedStep = false;
    }
    t.deltaTime = frameDelta;
}

void World::runUpdates() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) Guard(c, "Update", [&] { c->Update(); });
    }
}

// --- routines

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
    resumeRoutine(routines_.back());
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

void World::resumeRoutine(RoutineEntry& entry) {
    // Copies: the routine may start others, which can move the vector under `entry`.
    Routine::Handle h = entry.handle;
    Component* owner = entry.owner;
    h.promise().waitKind = Routine::WaitKind::None;
    h.promise().operation.reset();
    try {
        h.resume();
        if (auto err = h.promise().error) {
            h.promise().error = nullptr;
            std::rethrow_exception(err);
        }
    } catch (const HandlerFailure& e) {
        LogFailure(owner, "routine", e);
        for (auto& r : routines_)
            if (r.handle == h) r.stopped = true;
        return;
    }
    if (h.done())
        for (auto& r : routines_)
            if (r.handle == h) r.stopped = true;
}

void World::runRoutines() {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped || !routineReady(routines_[i])) continue;
        resumeRoutine(routines_[i]);
    }
    reapRoutines();
}

void World::reapRoutines() {
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (!r.stopped) return false;
        r.handle.destroy();
        if (!r.owner->destroyed_)
            --r.owner->routines_;
        else
            r.owner->routines_ = 0;
        return true;
    });
}

// --- end of frame and scenes

void World::runEndOfFrame() {
    if (!destroys_.empty()) {
        std::vector<DelayedDestroy> due;
        std::erase_if(destroys_, [&](const DelayedDestroy& d) {
            if (d.due > time_.time + kClockEpsilon) return false;
            due.push_back(d);
            return true;
        });
        for (const auto& d : due)
            if (auto* o = static_cast<Object*>(HandleTable::Resolve(d.object))) destroyNow(*o);
    }

    if (!loads_.empty()) {
        std::vector<PendingLoad> loads = std::move(loads_);
        loads_.clear();
        for (auto& l : loads) {
            float p = 0;
            if (!l.op) {
                do p = l.job->Step();
                while (p < 1 && !l.job->failed());
            } else {
                p = l.job->Step();
            }
            if (l.job->failed()) {
                std::fprintf(stderr, "%s\n", l.job->error().c_str());
                Log(l.job->error());
                continue;
            }
            if (p >= 1) {
                replaceScenes(*l.job, l.name);
                if (l.op) l.op->finish();
            } else {
                l.op->setProgress(p);
                loads_.push_back(std::move(l));
            }
        }
    }

    compact();
    for (auto& hook : endOfFrame_) hook();
}

std::string World::LoadFirstScene(const std::string& name) {
    if (!provider_ || !provider_->Has(name)) return "no scene named \"" + name + "\"";
    auto job = provider_->Begin(name);
    while (job->Step() < 1 && !job->failed()) {
    }
    if (job->failed()) return job->error();
    replaceScenes(*job, name);
    return {};
}

bool World::LoadScene(const std::string& name) {
    if (!provider_ || !provider_->Has(name)) {
        Log("scene \"" + name + "\" couldn't be loaded: it is not part of the game");
        return false;
    }
    loads_.push_back({name, provider_->Begin(name), nullptr});
    return true;
}

AsyncOp World::LoadSceneAsync(const std::string& name) {
    if (!provider_ || !provider_->Has(name)) {
        Log("scene \"" + name + "\" couldn't be loaded: it is not part of the game");
        return {};
    }
    auto op = std::make_shared<SceneLoadOperation>();
    loads_.push_back({name, provider_->Begin(name), op});
    return AsyncOp(op);
}

void World::replaceScenes(SceneJob& job, const std::string& name) {
    // Single-scene load: everything not kept across loads goes, then the new scene comes.
    std::vector<Object*> roots;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_ && !o->persistent_) roots.push_back(o.get());
    for (Object* r : roots) destroyNow(*r);
    compact();
    activeScene_ = name;
    ++sceneGeneration_;
    job.Instantiate(*this);
}

void World::LogFailure(const Component* c, const char* handler, const HandlerFailure& e) {
    std::string where = c ? std::string(c->typeName()) + "." + handler : handler;
    if (c && c->object_) where += " on " + c->object_->path();
    Log(where + ": " + e.what());
}

// --- facades

std::vector<Object*> FindObjectsWithTag(const std::string& tag) {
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

bool SceneManager::LoadScene(const std::string& name) {
    return World::current().LoadScene(name);
}
AsyncOp SceneManager::LoadSceneAsync(const std::string& name) {
    return World::current().LoadSceneAsync(name);
}
std::string SceneManager::ActiveScene() {
    return World::current().activeScene();
}

float Time::deltaTime() {
    return World::current().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::current().time().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(World::current().time().time);
}
float Time::timeScale() {
    return World::current().time().timeScale;
}
void Time::setTimeScale(float scale) {
    World::current().time().timeScale = std::max(scale, 0.0f);
}
float Time::fixedDeltaTime() {
    return World::current().time().fixedDeltaTime;
}
void Time::setFixedDeltaTime(float step) {
    World::current().time().fixedDeltaTime = step;
}
long long Time::frameCount() {
    return World::current().time().frameCount;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Now() - World::current().realStart());
}

}  // namespace engine
