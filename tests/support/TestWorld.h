/*
 * Building a TestWorld sets up the process-wide parts first (audio folders, registered types,
 * statics, log, current preference store) and only then creates the world that runs on them. A
 * test calls Load, then Frames to let time pass, then inspects objects through Find and Get and
 * messages through Log. Because that state belongs to the process, two of these alive at once
 * would disturb each other.
 */
#pragma once
// A world for tests: every type registered, an in-memory preference store, scenes from
// tests/fixtures (and the shipped assets), a clean process state, and a 1/60 s clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/ui/TextRaster.h"
#include "game/Register.h"

namespace test {

inline std::string SourceDir() {
    return SLAMMED_SOURCE_DIR;
}
inline std::string FixturesDir() {
    return SourceDir() + "/tests/fixtures";
}

class TestWorld {
public:
    explicit TestWorld(std::unique_ptr<engine::PreferenceStore> prefs = nullptr)
        : prefs_(prefs ? std::move(prefs) : engine::PreferenceStore::OpenInMemory()),
          library_({FixturesDir(), SourceDir() + "/assets/scenes"},
                   {FixturesDir(), SourceDir() + "/assets/templates"}) {
        engine::AudioLibrary::SetDirs({FixturesDir(), SourceDir() + "/assets/audio"});
        engine::RegisterEngineTypes();
        slammed::RegisterGameTypes();
        engine::StaticState::ResetAll();
        engine::DevLog::Clear();
        engine::PreferenceStore::SetCurrent(prefs_.get());
        world_ = std::make_unique<engine::World>();
        world_->SetSceneProvider(&library_);
        world_->SetRenderer(engine::NullRender);
        world_->AddEndOfFrameHook([this] { prefs_->Commit(); });
    }
    ~TestWorld() {
        // The world goes first, while the preference store is still current and the statics are
        // not yet reset, so its teardown still finds both.
        world_.reset();
        engine::TextRaster::Shutdown();
        engine::PreferenceStore::SetCurrent(nullptr);
        engine::StaticState::ResetAll();
    }

    engine::World& world() { return *world_; }
    engine::PreferenceStore& prefs() { return *prefs_; }
    engine::SceneLibrary& library() { return library_; }

    // A failed assertion here leaves only Load, not the calling test, which goes on without the
    // scene.
    void Load(const std::string& scene) {
        const std::string error = world_->LoadFirstScene(scene);
        ASSERT_EQ(error, "") << "loading " << scene;
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world_->Frame(dt);
    }
    engine::Object* Find(const std::string& name) { return world_->FindAnyObject(name); }
    // Gives null both for a missing object and for one without a T.
    template <class T>
    T* Get(const std::string& name) {
        engine::Object* o = Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Takes the lines out, so the next call returns only what was logged in between.
    std::vector<std::string> Log() { return engine::DevLog::Take(); }

private:
    std::unique_ptr<engine::PreferenceStore> prefs_;
    engine::SceneLibrary library_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace test
