/*
 * Builds, runs and tears down everything one run of the game needs. Start opens the preference
 * store, installs the process-wide services and then makes the world, which calls back into this
 * object for input and for saving. The platform's events collect in pending_ between frames and
 * are handed to the UI by the world's input handler. The accessors world, prefs and ui dereference
 * their pointers directly, so they need a Start that succeeded, and references taken from them end
 * with Stop or Restart.
 */
#include "app/Game.h"

#include <cstdio>
#include <filesystem>

#include "engine/ads/AdSettings.h"
#include "engine/ads/DemoAds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Paths.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Quality.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/ui/Culture.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace fs = std::filesystem;

Game::Game(Options options) : options_(std::move(options)) {}

Game::~Game() {
    Stop();
}

std::string Game::dataDir() const {
    return options_.dataDir.empty() ? engine::UserDataDir() : options_.dataDir;
}

int Game::Start() {
    engine::Network::SetOffline(options_.offline);
    engine::Culture::Set(options_.culture.empty() ? engine::Culture::FromEnvironment()
                                                  : options_.culture);
    try {
        // A warning is printed and the run goes on with the opened store; only an exception ends
        // Start, with status 1.
        std::string warning;
        prefs_ =
            engine::PreferenceStore::Open((fs::path(dataDir()) / "prefs.db").string(), &warning);
        if (!warning.empty()) std::fprintf(stderr, "slammed: %s\n", warning.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slammed: cannot open saved progress: %s\n", e.what());
        return 1;
    }
    // Published before the world exists, so that code run by the first scene already finds a
    // current store.
    engine::PreferenceStore::SetCurrent(prefs_.get());
    saveFailing_ = false;

    // An empty option leaves the quality level alone. "Low" gives 0, "Medium" gives 1 and any
    // other text gives 2.
    if (!options_.quality.empty()) {
        // The same indices the game's own Low, Medium and High buttons choose.
        const int index = options_.quality == "Low" ? 0 : options_.quality == "Medium" ? 1 : 2;
        try {
            engine::QualitySettings::SetQualityLevel(index);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "slammed: %s\n", e.what());
            return 2;
        }
    }

    const std::string assets = engine::AssetsDir();
    engine::ads::AdSettings::Load((fs::path(assets) / "resources" / "ads.json").string());
    engine::ads::DisplayAds::Install(std::make_unique<engine::ads::DemoDisplayAds>());
    engine::ads::VideoAds::Install(std::make_unique<engine::ads::DemoVideoAds>());
    // The option's folders come first in each of the three lists, with the game's own asset folder
    // added behind them.
    std::vector<std::string> scenes = options_.sceneDirs, templates = options_.sceneDirs;
    scenes.push_back((fs::path(assets) / "scenes").string());
    templates.push_back((fs::path(assets) / "templates").string());
    library_ = std::make_unique<engine::SceneLibrary>(scenes, templates);
    std::vector<std::string> sounds = options_.sceneDirs;
    sounds.push_back((fs::path(assets) / "audio").string());
    engine::AudioLibrary::SetDirs(sounds);
    engine::MusicPlayer::SetDefaultFolder(
        options_.music.empty() ? (fs::path(dataDir()) / "music").string() : options_.music);

    world_ = std::make_unique<engine::World>();
    engine::PhysicsWorld::Install(*world_);
    ui_ = std::make_unique<engine::UiSystem>();
    world_->SetSceneProvider(library_.get());
    world_->SetInputHandler([this] {
        // Hit tests need this frame's layout; without pointer events there is nothing to hit.
        if (!pending_.pointer.empty()) {
            ui_->Layout(*world_, width_, height_);
            ui_->Pointer(pending_.pointer);
        }
        ui_->Keys(world_->input(), pending_.text, clipboard_);
        // Cleared after delivery, so that each event reaches the UI once.
        pending_ = {};
    });
    // The render member is copied here, so setting it after Start has no effect until the next
    // Restart.
    world_->SetRenderer(render ? render : engine::NullRender);
    world_->AddEndOfFrameHook([this] { SaveProgress(); });
    const std::string error = world_->LoadFirstScene(options_.scene);
    if (!error.empty()) {
        std::fprintf(stderr, "slammed: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

// A commit that fails (a full disk) keeps its changes and is retried every frame; the player's
// log says so once when it starts failing and once when saving works again.
void Game::SaveProgress() {
    const bool saved = prefs_->Commit();
    // Returns while nothing changed: saved with no failure pending, or failed again after a
    // reported failure. Only a switch between the two goes on to print.
    if (saved == !saveFailing_) return;
    saveFailing_ = !saved;
    const std::string line =
        saved ? "saving progress to " + prefs_->path() + " works again"
              : "saving progress to " + prefs_->path() +
                    " failed, will keep trying every frame: " + prefs_->lastError();
    std::fprintf(stderr, "slammed: %s\n", line.c_str());
    engine::Log(line);
}

void Game::Frame() {
    world_->Frame(options_.dt);
}

void Game::Frame(float dt) {
    world_->Frame(dt);
}

// Pointer events and text are appended, so several calls before one frame lose nothing, while the
// clipboard is replaced by the latest.
void Game::QueueEvents(const engine::PlatformEvents& events, const std::string& clipboard) {
    pending_.pointer.insert(pending_.pointer.end(), events.pointer.begin(), events.pointer.end());
    pending_.text += events.text;
    clipboard_ = clipboard;
}

void Game::SetViewport(int width, int height) {
    width_ = width;
    height_ = height;
}

// The world goes first because it holds a plain pointer to the library and callbacks that use ui_
// and prefs_. The commit comes after that, so changes made while the world is torn down are
// included. The current store is cleared before its owner frees it. Calling this twice, or after a
// Start that failed early, does no harm.
void Game::Stop() {
    world_.reset();
    ui_.reset();
    library_.reset();
    if (prefs_) {
        prefs_->Commit();
        engine::PreferenceStore::SetCurrent(nullptr);
        prefs_.reset();
    }
}

int Game::Restart() {
    Stop();
    // Runs between the two, when no world is left to use the statics and the new one has not read
    // them yet.
    engine::StaticState::ResetAll();
    return Start();
}

engine::World& Game::world() {
    return *world_;
}
engine::PreferenceStore& Game::prefs() {
    return *prefs_;
}

engine::UiSystem& Game::ui() {
    return *ui_;
}

}  // namespace app
