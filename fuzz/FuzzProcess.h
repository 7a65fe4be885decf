#pragma once
// What every fuzz body shares: the process set up once (types, drivers, no network, no browser,
// an offscreen GL context when one can be had) and a headless world for one input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneLibrary.h"
#include "engine/ui/UiSystem.h"

namespace app {
class Graphics;
}

namespace fuzz {

inline constexpr int kWidth = 160, kHeight = 90;

struct Process {
    std::string assets;    // the shipped assets
    std::string fixtures;  // the tests' small scenes and templates, which seeds may name
    std::string scratch;   // this process's own folder for inputs written as files
    app::Graphics* graphics = nullptr;  // null when no GL context could be had

    static Process& Get();
    // Writes an input to `scratch`/relative and returns the full path.
    std::string Write(const std::string& relative, const std::uint8_t* data, std::size_t size);
};

// A clean process state and a world on an in-memory store, finding scenes and templates in
// the scratch folder first, then the fixtures and the shipped assets; rendered offscreen when
// possible.
class Run {
public:
    Run();
    ~Run();
    engine::World& world() { return *world_; }
    engine::SceneLibrary& library() { return library_; }
    void Frames(int n);

private:
    std::unique_ptr<engine::PreferenceStore> prefs_;
    engine::SceneLibrary library_;
    engine::UiSystem ui_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace fuzz
