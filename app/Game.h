#pragma once
// One run of the game's process state: the world, the scene library and the preference
// store, opened from the options. `restart` ends them and starts again from the first scene,
// as a new process would.
#include <memory>
#include <string>

#include "app/Options.h"

namespace engine {
class World;
class SceneLibrary;
class PreferenceStore;
}  // namespace engine

namespace app {

class Game {
public:
    explicit Game(Options options);
    ~Game();

    // Opens the store and loads the first scene. Returns 0, or the exit status after printing
    // why on stderr (2 for a bad scene file or option, 1 when the store cannot be had).
    int Start();
    void Frame();
    // Ends the process state (statics, scenes, store committed and reopened from disk) and
    // starts from the first scene again.
    int Restart();

    engine::World& world();
    engine::PreferenceStore& prefs();
    const Options& options() const { return options_; }
    std::string dataDir() const;

private:
    void Stop();
    Options options_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<engine::SceneLibrary> library_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace app
