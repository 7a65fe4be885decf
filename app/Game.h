#pragma once
// One run of the game's process state: the world, the scene library, the preference store
// and the UI, opened from the options. `restart` ends them and starts again from the first
// scene, as a new process would. The window and renderer belong to the runner and outlive it.
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/platform/Platform.h"

namespace engine {
class World;
class SceneLibrary;
class PreferenceStore;
class UiSystem;
}  // namespace engine

namespace app {

class Game {
public:
    explicit Game(Options options);
    ~Game();

    // Opens the store and loads the first scene. Returns 0, or the exit status after printing
    // why on stderr (2 for a bad scene file or option, 1 when the store cannot be had).
    int Start();
    // One frame of `dt` seconds (the headless step when not given).
    void Frame();
    void Frame(float dt);
    // Ends the process state (statics, scenes, store committed and reopened from disk) and
    // starts from the first scene again.
    int Restart();

    // What the platform saw since the last frame; the UI gets it in the next input step.
    void QueueEvents(const engine::PlatformEvents& events, const std::string& clipboard);
    void SetViewport(int width, int height);
    int viewportWidth() const { return width_; }
    int viewportHeight() const { return height_; }

    // The render step of each world this game makes; NullRender when not set.
    std::function<void(engine::World&)> render;
    // Writes the current frame to a PNG; set by the runner (window or offscreen).
    std::function<bool(const std::string& path, std::string* error)> screenshot;

    engine::World& world();
    engine::PreferenceStore& prefs();
    engine::UiSystem& ui();
    const Options& options() const { return options_; }
    std::string dataDir() const;

private:
    void Stop();
    void SaveProgress();
    Options options_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<engine::SceneLibrary> library_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::UiSystem> ui_;
    engine::PlatformEvents pending_;
    std::string clipboard_;
    int width_ = 1280, height_ = 720;
    bool saveFailing_ = false;  // the last commit failed; said once on stderr and in the log
};

}  // namespace app
