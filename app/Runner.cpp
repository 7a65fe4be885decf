/*
 * Sets up the platform, sound, renderer and game, drives the game from a script or in a
 * free-running loop, then tears everything down in a fixed order. Drawing and screenshots reach
 * the renderer through callbacks installed on the game before it starts. The result is the exit
 * status: 1 when the platform or graphics fail to start, 2 when the script cannot be read,
 * otherwise what Start or the harness returned.
 */
#include "app/Runner.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Game.h"
#include "app/Graphics.h"
#include "app/Harness.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/OpenUrl.h"
#include "engine/platform/Platform.h"
#include "engine/ui/TextRaster.h"

namespace app {
namespace {

// Set by the signal handler and polled by the loop: sig_atomic_t is a type a handler may write,
// and volatile makes the loop read it afresh.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

// Headless screenshots render the world as it stands, on an offscreen context made when the
// first one is asked for.
void InstallHeadlessScreenshots(Game& game, Graphics& gfx) {
    game.screenshot = [&game, &gfx](const std::string& path, std::string* error) {
        if (!gfx.InitOffscreen(game.viewportWidth(), game.viewportHeight(), error)) return false;
        gfx.Render(game.world(), game.ui(), game.viewportWidth(), game.viewportHeight());
        return gfx.SavePng(path, error);
    };
}

}  // namespace

int Run(const Options& options) {
    std::unique_ptr<engine::Platform> platform =
        options.headless ? engine::CreateHeadlessPlatform(options.dt) : engine::CreateSdlPlatform();
    std::string error;
    if (!platform->Init(&error)) {
        std::fprintf(stderr, "slammed: %s\n", error.c_str());
        return 1;
    }
    if (options.headless) {
        engine::AudioDevice::OpenOnFirstUse(true);
    } else {
        std::string warning;
        // The return value is not used: trouble with sound does not end the run, and a warning, if
        // there is one, goes to standard error.
        engine::AudioDevice::Open(false, &warning);
        if (!warning.empty()) std::fprintf(stderr, "slammed: %s\n", warning.c_str());
    }
    if (options.headless) {
        // No browser in a headless run: the address goes to the development log instead.
        engine::SetUrlOpener([](const std::string& url) {
            engine::Log("open in browser: " + url);
            return true;
        });
    }

    // Declared in the order they must go: the game (committing progress, freeing its GL
    // objects) before the renderer, the renderer before the window and the sound.
    auto gfxOwner = std::make_unique<Graphics>();
    auto gameOwner = std::make_unique<Game>(options);
    Graphics& gfx = *gfxOwner;
    Game& game = *gameOwner;
    if (platform->hasGraphics()) {
        if (!gfx.Init(&error)) {
            std::fprintf(stderr, "slammed: %s\n", error.c_str());
            return 1;
        }
        game.render = [&](engine::World& w) {
            gfx.Render(w, game.ui(), platform->width(), platform->height());
        };
        game.screenshot = [&](const std::string& path, std::string* err) {
            return gfx.SavePng(path, err);
        };
    } else {
        InstallHeadlessScreenshots(game, gfx);
    }
    game.SetViewport(platform->width(), platform->height());
    int rc = game.Start();

    if (rc == 0 && !options.script.empty()) {
        Harness harness(game, std::cout, std::cerr);
        if (options.script == "-") {
            rc = harness.Run(std::cin, "-");
        } else if (std::error_code ec; std::filesystem::is_directory(options.script, ec)) {
            // Tested before opening, because on Linux an ifstream opens a folder without error and
            // would then read like an empty script.
            std::fprintf(stderr, "slammed: cannot read script %s: it is a folder\n",
                         options.script.c_str());
            rc = 2;
        } else if (std::ifstream in(options.script); in) {
            rc = harness.Run(in, options.script);
        } else {
            std::fprintf(stderr, "slammed: cannot read script %s\n", options.script.c_str());
            rc = 2;
        }
    } else if (rc == 0) {
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        const std::string firstScene = options.scene;
        // The signal flag is tested between frames, so the current frame finishes and the teardown
        // below still runs. With --frames 3, n goes 0, 1, 2; a negative limit leaves the loop
        // unbounded.
        for (long long n = 0; !g_stop && (options.frames < 0 || n < options.frames); ++n) {
            engine::PlatformEvents events;
            platform->PumpEvents(game.world().input(), events);
            // The clipboard is read only in frames where text arrived; other frames pass an empty
            // string.
            game.QueueEvents(events, events.text.empty() ? std::string() : platform->clipboard());
            platform->BeginFrame();
            game.SetViewport(platform->width(), platform->height());
            game.Frame(platform->FrameDelta());
            if (events.screenshot && platform->hasGraphics()) {
                const std::string path = NextScreenshotPath();
                std::string err;
                if (gfx.SavePng(path, &err)) {
                    std::printf("slammed: screenshot saved to %s\n", path.c_str());
                    std::fflush(stdout);
                } else
                    std::fprintf(stderr, "slammed: screenshot failed: %s\n", err.c_str());
            }
            platform->EndFrame();
            // Checked after Frame, against the scene active by then. The first scene is whatever
            // --scene named: with --scene Garage, Escape quits from Garage and not from Start.
            const bool escape =
                game.world().input().down("escape") && game.world().activeScene() == firstScene;
            if (events.quit || escape || engine::Application::quitRequested()) break;
        }
    }
    // Freed by hand because the platform shuts down below, while these locals would otherwise live
    // until the function returns. The game goes first, since its callbacks refer to gfx.
    gameOwner.reset();
    gfxOwner.reset();
    engine::TextRaster::Shutdown();
    engine::AudioDevice::Close();
    platform->Shutdown();
    return rc;
}

}  // namespace app
