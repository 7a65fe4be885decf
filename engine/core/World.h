#pragma once
// The world: every live object, the frame loop, routines, destroys and scene changes.
//
// Frame order (World::Frame). Components depend on it; change it only on purpose, and keep
// tests/core/LifecycleTest.cpp (a probe recording callbacks) in step with it.
//
//   1. Input      this frame's key and pointer events become key state; queued gestures are
//                 delivered (clicks, slider moves, typing from the harness).
//   2. Start      components enabled since the last frame and not yet started get Start,
//                 in creation order (also those enabled by another Start).
//   3. Fixed      as many fixed steps as the accumulated scaled time holds (at most
//                 kMaxFixedStepsPerFrame): FixedUpdate on every enabled component whose class
//                 has one, in creation order, the physics step, then buffered trigger-enter
//                 events (each receiver checked to be still alive).
//   4. Update     on every enabled, started component of every active object whose class has
//                 its own Update, in creation order.
//   5. Routines   resume those whose wait is over: one frame, scaled seconds, an operation.
//   6. Render     cameras draw, post-render components get (source, destination), UI last.
//   7. End        due destroys run; scene loads advance and a finished one replaces the
//                 loaded scenes; end-of-frame hooks run (the preference store commits).
//
// An object created active runs Awake then OnEnable at once; one created inactive runs them
// when it first becomes active. Objects created while the hierarchy is being walked join the
// walk next frame; destroys always wait for the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

// A scene on its way in: checked whole, then turned into objects. Provided by engine/scene.
class SceneJob {
public:
    virtual ~SceneJob() = default;
    // Does the next piece of preparation; returns the progress reached (1 = ready).
    virtual float Step() = 0;
    virtual bool failed() const = 0;
    virtual const std::string& error() const = 0;
    // Creates the scene's objects in `world`; only after Step() returned 1.
    virtual void Instantiate(World& world) = 0;
};

class SceneProvider {
public:
    virtual ~SceneProvider() = default;
    virtual bool Has(const std::string& name) const = 0;
    virtual std::unique_ptr<SceneJob> Begin(const std::string& name) = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool exists();

    // --- objects
    Object& CreateObject(std::string name, Object* parent = nullptr);
    void Destroy(Object& object, float delay = 0);
    void DontDestroyOnLoad(Object& object);
    std::vector<Object*> FindObjectsWithTag(const std::string& tag) const;  // active only
    Object* FindObject(const std::string& name) const;                      // active only
    Object* FindAnyObject(const std::string& name) const;  // also inactive; for the harness
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

    // Objects made inside a batch wake together when it closes (scenes and templates), so
    // that every reference among them is set before the first Awake.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    // --- the frame
    void Frame(float unscaledDelta);
    TimeState& time() { return time_; }
    double realStart() const { return realStart_; }
    InputState& input() { return input_; }
    void QueueGesture(std::function<void()> gesture) { gestures_.push_back(std::move(gesture)); }
    // Runs in the input step, after key state: where pointer events reach the UI.
    void SetInputHandler(std::function<void()> handler) { inputHandler_ = std::move(handler); }
    void QueueTriggerEnter(Object& receiver, Object& other);
    void SetPhysicsStep(std::function<void(float)> step) { physicsStep_ = std::move(step); }
    void SetRenderer(std::function<void(World&)> render) { render_ = std::move(render); }
    void AddEndOfFrameHook(std::function<void()> hook) { endOfFrame_.push_back(std::move(hook)); }

    // --- scenes
    void SetSceneProvider(SceneProvider* provider) { provider_ = provider; }
    // Loads at once, before the first frame; returns the error text, empty on success.
    std::string LoadFirstScene(const std::string& name);
    bool LoadScene(const std::string& name);  // replaces the scenes at the end of this frame
    AsyncOp LoadSceneAsync(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    int sceneGeneration() const { return sceneGeneration_; }

    // --- routines
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(Component& owner);
    std::size_t routineCount() const { return routines_.size(); }

    // Runs one handler of a component under the failure rule: a HandlerFailure stops the
    // handler, is logged once, and the frame goes on.
    template <class F>
    static void Guard(const Component* c, const char* handler, F&& f) {
        try {
            f();
        } catch (const HandlerFailure& e) {
            LogFailure(c, handler, e);
        }
    }
    static void LogFailure(const Component* c, const char* handler, const HandlerFailure& e);

private:
    friend class Object;
    friend class Component;
    class SceneLoadOperation;
    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        std::uint32_t epoch;   // the owner's routineEpoch_ when it started
        bool stopped = false;  // finished or failed
    };

    void registerComponent(Component& c);
    void wake(Object& o);  // Awake + OnEnable of an object now active in the hierarchy
    void objectActivated(Object& o);
    void objectDeactivated(Object& o);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void destroyNow(Object& o);
    void compact();
    void runStarts();
    void runFixedSteps();
    void runUpdates();
    void runRoutines();
    void runEndOfFrame();
    void advanceLoads();
    void resumeRoutine(std::size_t index);
    void reapRoutines();
    void replaceScenes(SceneJob& job, const std::string& name);
    bool routineReady(const RoutineEntry& r) const;
    static bool routineOver(const RoutineEntry& r);

    std::vector<std::unique_ptr<Object>> objects_;  // creation order
    std::vector<Component*> updaters_;              // own Update; creation order; null once destroyed
    std::vector<Component*> fixedUpdaters_;         // those with their own FixedUpdate, likewise
    std::vector<Component*> pendingStart_;
    std::vector<Object*> batch_;
    int batchDepth_ = 0;
    struct DelayedDestroy {
        Handle object;
        double due;
    };
    std::vector<DelayedDestroy> destroys_;
    bool needsCompact_ = false;
    std::vector<Object*> dirtyParents_;                // lost a child since the last compact
    std::vector<Object*> destroyTree_, destroyStack_;  // destroyNow's buffers, kept
    std::vector<RoutineEntry> routines_;
    std::vector<std::function<void()>> gestures_;
    std::function<void()> inputHandler_;
    struct TriggerEvent {
        Handle receiver, other;
    };
    std::vector<TriggerEvent> triggers_;
    std::function<void(float)> physicsStep_;
    std::function<void(World&)> render_;
    std::vector<std::function<void()>> endOfFrame_;

    SceneProvider* provider_ = nullptr;
    std::string activeScene_;
    int sceneGeneration_ = 0;
    struct PendingLoad {
        std::string name;
        std::unique_ptr<SceneJob> job;
        std::shared_ptr<SceneLoadOperation> op;  // null for a load at once
    };
    std::vector<PendingLoad> loads_;

    TimeState time_;
    InputState input_;
    double realStart_ = 0;
};

// The calls game code makes, on the current world.
std::vector<Object*> FindObjectsWithTag(const std::string& tag);
Object* FindObject(const std::string& name);
void Destroy(Object& object, float delay = 0);
void DontDestroyOnLoad(Object& object);

class SceneManager {
public:
    static bool LoadScene(const std::string& name);
    static AsyncOp LoadSceneAsync(const std::string& name);
    static std::string ActiveScene();
};

}  // namespace engine
