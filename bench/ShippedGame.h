/*
 * Builds a running game world with no window, for benchmarks to step and time. The constructor
 * opens a store, makes the world with its physics and scenes, loads Start and then the wanted
 * scene, and steps it until it rests. Static state and the current preference store are shared by
 * the whole process, so keep only one instance alive at a time.
 */
#pragma once
// The shipped game for benchmarks: the menu's data object, then SCENE (none: the menu only),
// settled for three seconds, on a store in a file as the game has it, rendering off.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/SceneLibrary.h"
#include "game/Register.h"

namespace bench {

class ShippedGame {
public:
    explicit ShippedGame(const std::string& scene, int settleFrames = 180) {
        namespace fs = std::filesystem;
        const std::string src = SLAMMED_SOURCE_DIR;
        char tmpl[] = "/tmp/slammed-bench-XXXXXX";
        dir_ = mkdtemp(tmpl) ? tmpl : "/tmp";
        engine::AudioLibrary::SetDirs({src + "/assets/audio"});
        engine::RegisterEngineTypes();
        slammed::RegisterGameTypes();
        // Statics may still hold values from an earlier benchmark in the same process, so they are
        // reset before a scene loads.
        engine::StaticState::ResetAll();
        prefs_ = engine::PreferenceStore::Open((dir_ / "prefs.db").string());
        engine::PreferenceStore::SetCurrent(prefs_.get());
        library_ = std::make_unique<engine::SceneLibrary>(
            std::vector<std::string>{src + "/assets/scenes"},
            std::vector<std::string>{src + "/assets/templates"});
        world_ = std::make_unique<engine::World>();
        physics_ = &engine::PhysicsWorld::Install(*world_);
        world_->SetSceneProvider(library_.get());
        world_->SetRenderer(engine::NullRender);
        // The commit runs as part of Frame, so a timed frame includes its cost.
        world_->AddEndOfFrameHook([this] { prefs_->Commit(); });
        if (!world_->LoadFirstScene("Start").empty()) throw std::runtime_error("no Start scene");
        Frames(2);
        if (!scene.empty()) {
            world_->LoadScene(scene);
            Frames(settleFrames);  // the car has settled on its springs
        }
    }
    ~ShippedGame() {
        // The world goes first: its hook uses prefs_ and its scene provider is library_. The
        // current store is cleared before prefs_ is freed, so the global does not point at a dead
        // store.
        world_.reset();
        engine::PreferenceStore::SetCurrent(nullptr);
        prefs_.reset();
        engine::StaticState::ResetAll();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(1.0f / 60);
    }
    engine::World& world() { return *world_; }
    engine::PhysicsWorld& physics() { return *physics_; }
    engine::PreferenceStore& prefs() { return *prefs_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<engine::SceneLibrary> library_;
    std::unique_ptr<engine::World> world_;
    // Not owned: it refers to what Install set up on world_, so it must not be used once world_ is
    // gone.
    engine::PhysicsWorld* physics_ = nullptr;
};

}  // namespace bench
