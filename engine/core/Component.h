#pragma once
// The base of every scene component. The engine calls the hooks below at fixed moments of
// the frame (see engine/core/World.h for the frame order):
//
//   Awake        once, when the object is first active in the hierarchy (at once for an
//                object created active, else when it is first activated)
//   OnEnable     each time the component becomes enabled on an active object
//   Start        once, in the start step of the first frame after it became enabled
//   Update       every frame, enabled components of active objects, in creation order
//   FixedUpdate  every fixed step (0.02 s of scaled time by default)
//   OnTriggerEnter  after a fixed step, when another body entered this object's trigger
//   OnRenderImage   after the camera on this object rendered: fill destination from source
//   OnDisable    when disabled or its object leaves the active hierarchy
//   OnDestroy    when destroyed, if it ever woke
//
// A handler that uses a missing reference or a bad index stops there for this frame; the
// engine logs one line and runs the next handler.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class RenderTexture;

class Component : public detail::Pooled {
public:
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Object& /*other*/) {}
    virtual void OnRenderImage(RenderTexture& /*source*/, RenderTexture& /*destination*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    Object& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

    // Runs the routine up to its first wait, then resumes it each frame in the routine step.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    const char* typeName() const;  // the registered name, e.g. "SpawnCar"
    // Its class has its own OnRenderImage: on a camera, a post-render step.
    bool rendersImage() const { return imageRenderer_; }
    Handle handle() const { return handle_; }

protected:
    Component() = default;

private:
    friend class World;
    friend class Object;
    Object* object_ = nullptr;
    const std::type_info* cppType_ = nullptr;
    Handle handle_{};
    std::size_t worldIndex_ = 0;
    std::size_t fixedIndex_ = 0;
    std::uint32_t routineEpoch_ = 0;  // bumped to stop every routine started before
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not since
    bool destroyed_ = false;
    bool updater_ = false;        // its class has its own Update
    bool fixedUpdater_ = false;   // its class has its own FixedUpdate
    bool imageRenderer_ = false;  // its class has its own OnRenderImage
};

// Whether T (or a base between it and Component) overrides Update or FixedUpdate: only those
// are called in the update and fixed steps, so a large scene pays for its few updaters only.
template <class T>
inline constexpr bool kOverridesUpdate =
    !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
inline constexpr bool kOverridesFixedUpdate =
    !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
inline constexpr bool kOverridesOnRenderImage =
    !std::is_same_v<decltype(&T::OnRenderImage),
                    void (Component::*)(RenderTexture&, RenderTexture&)>;

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
    return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...), typeid(T),
                                  kOverridesUpdate<T>, kOverridesFixedUpdate<T>,
                                  kOverridesOnRenderImage<T>));
}

template <class T>
Handle Ref<T>::handleFor(T& t) {
    if constexpr (std::is_same_v<T, Transform>)
        return t.object().handle();
    else
        return t.handle();
}

}  // namespace engine
