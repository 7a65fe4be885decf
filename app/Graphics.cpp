#include "app/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/GlContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace fs = std::filesystem;

struct Graphics::Impl {
    std::unique_ptr<engine::Renderer> renderer;
    engine::UiPainter painter;
    SDL_Window* offscreen = nullptr;
    void* context = nullptr;
    ~Impl() {
        painter.Clear();
        renderer.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (offscreen) SDL_DestroyWindow(offscreen);
    }
};

Graphics::Graphics() : impl_(std::make_unique<Impl>()) {}
Graphics::~Graphics() = default;

bool Graphics::Init(std::string* error) {
    auto r = std::make_unique<engine::Renderer>();
    if (!r->Init(error)) return false;
    impl_->renderer = std::move(r);
    return true;
}

bool Graphics::InitOffscreen(int width, int height, std::string* error) {
    if (ready()) return true;
    // No display is needed: SDL's offscreen driver gives an EGL context on Mesa.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = std::string("no video driver for rendering: ") + SDL_GetError();
            return false;
        }
    }
    impl_->offscreen =
        engine::CreateGlWindow("slammed", width, height, false, &impl_->context, error);
    if (!impl_->offscreen) return false;
    return Init(error);
}

bool Graphics::ready() const {
    return impl_->renderer != nullptr;
}

void Graphics::Render(engine::World& world, engine::UiSystem& ui, int width, int height) {
    if (!ready()) return;
    // The UI goes last, over the scene and its post-processing.
    ui.Layout(world, width, height);
    impl_->painter.Paint(*impl_->renderer, ui.Draw(world));
    impl_->renderer->Render(world, width, height);
}

bool Graphics::SavePng(const std::string& path, std::string* error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!ready() || !impl_->renderer->ReadPixels(rgba, w, h) || w <= 0 || h <= 0) {
        *error = "nothing has been rendered";
        return false;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        *error = SDL_GetError();
        return false;
    }
    const fs::path p(path);
    if (p.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(p.parent_path(), ec);
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

void Graphics::RenderEmpty(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Graphics::Finish() {
    glFinish();
}

void Graphics::PresentOffscreen() {
    if (impl_->offscreen) SDL_GL_SwapWindow(impl_->offscreen);
}

int Graphics::drawCalls() const {
    return ready() ? impl_->renderer->drawCalls() : 0;
}

std::string NextScreenshotPath() {
    fs::path dir;
    const char* home = std::getenv("HOME");
    // XDG's pictures folder, as the desktop names it, else ~/Pictures.
    if (const char* cfg = std::getenv("XDG_CONFIG_HOME"); cfg || home) {
        std::ifstream dirs(fs::path(cfg ? cfg : std::string(home) + "/.config") / "user-dirs.dirs");
        std::string line;
        while (std::getline(dirs, line)) {
            const std::string key = "XDG_PICTURES_DIR=\"";
            if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
            std::string v = line.substr(key.size(), line.size() - key.size() - 1);
            if (v.rfind("$HOME", 0) == 0 && home) v = home + v.substr(5);
            dir = v;
        }
    }
    if (dir.empty()) dir = fs::path(home ? home : ".") / "Pictures";
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "slammed-%04d.png", n);
        if (!fs::exists(dir / name, ec)) return (dir / name).string();
    }
}

}  // namespace app
