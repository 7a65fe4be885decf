/*
 * Runs fuzz inputs in one long-lived process by splitting set-up in two. Process::Get does the
 * costly, process-wide part on its first call, and each Run then builds a fresh world over it,
 * with static state and the log cleared at both ends so that one input does not colour the next.
 * Run's constructor calls Get itself, so no separate start-up call is needed.
 */
#include "fuzz/FuzzProcess.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Graphics.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/net/Network.h"
#include "engine/net/OpenUrl.h"
#include "engine/platform/Paths.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/EngineTypes.h"
#include "engine/ui/TextRaster.h"
#include "game/Register.h"

namespace fuzz {
namespace fs = std::filesystem;

// The static's initialiser runs once. The object is never deleted, so the exit handler can still
// read the scratch path through Get.
Process& Process::Get() {
    static Process* p = [] {
        // SDL reads these when it starts its drivers, so they are set before anything below can
        // open one.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* p = new Process;
        p->assets = engine::AssetsDir();
        p->fixtures = (fs::path(SLAMMED_SOURCE_DIR) / "tests" / "fixtures").string();
        // The process id keeps fuzzers running side by side out of each other's files; a folder
        // left by an earlier process with the same id is removed first.
        p->scratch =
            (fs::temp_directory_path() / ("slammed-fuzz-" + std::to_string(::getpid()))).string();
        fs::remove_all(p->scratch);
        fs::create_directories(fs::path(p->scratch) / "scenes");
        fs::create_directories(fs::path(p->scratch) / "templates");

        engine::RegisterEngineTypes();
        slammed::RegisterGameTypes();
        engine::AudioDevice::OpenOnFirstUse(true);
        engine::AudioLibrary::SetDirs({p->fixtures, (fs::path(p->assets) / "audio").string()});
        engine::Network::SetOffline(true);
        // Content may name any address; nothing leaves the process.
        engine::SetUrlOpener([](const std::string&) { return true; });
        auto* gfx = new app::Graphics;
        std::string error;
        if (gfx->InitOffscreen(kWidth, kHeight, &error))
            p->graphics = gfx;
        else
            delete gfx;
        // GL outlives every world and is never closed: the exit leak check is off (run.sh).
        std::atexit([] { fs::remove_all(Get().scratch); });
        return p;
    }();
    return *p;
}

std::string Process::Write(const std::string& relative, const std::uint8_t* data,
                           std::size_t size) {
    const std::string path = (fs::path(scratch) / relative).string();
    // The stream is a temporary, so the file is closed before the path is returned. It creates no
    // folders: the one in `relative` must exist already.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

Run::Run()
    : prefs_(engine::PreferenceStore::OpenInMemory()),
      library_({(fs::path(Process::Get().scratch) / "scenes").string(), Process::Get().fixtures,
                (fs::path(Process::Get().assets) / "scenes").string()},
               {(fs::path(Process::Get().scratch) / "templates").string(), Process::Get().fixtures,
                (fs::path(Process::Get().assets) / "templates").string()}) {
    engine::StaticState::ResetAll();
    engine::DevLog::Clear();
    // The store becomes current before the world exists, so whatever the world creates finds it in
    // place.
    engine::PreferenceStore::SetCurrent(prefs_.get());
    world_ = std::make_unique<engine::World>();
    world_->SetSceneProvider(&library_);
    if (app::Graphics* gfx = Process::Get().graphics)
        world_->SetRenderer(
            [this, gfx](engine::World& w) { gfx->Render(w, ui_, kWidth, kHeight); });
    else
        world_->SetRenderer(engine::NullRender);
    world_->AddEndOfFrameHook([this] { prefs_->Commit(); });
}

Run::~Run() {
    // The world goes first, while the library, the UI and the current store it may use are still
    // alive.
    world_.reset();
    // As the runner does on its way out: a font left open would look like a leak.
    engine::TextRaster::Shutdown();
    // prefs_ is freed right after this body, and the current pointer must not outlive it.
    engine::PreferenceStore::SetCurrent(nullptr);
    engine::StaticState::ResetAll();
    engine::DevLog::Clear();
}

void Run::Frames(int n) {
    // A fixed step rather than the clock, so a kept input sees the same frame times on each
    // replay.
    for (int i = 0; i < n; ++i) world_->Frame(1.0f / 60.0f);
}

}  // namespace fuzz
