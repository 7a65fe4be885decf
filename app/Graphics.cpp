/*
 * Draws the game's frames through one renderer and writes them out as PNG files. Either Init uses
 * the GL context that is already current, or InitOffscreen makes a hidden window and context first
 * and then calls Init. Until one of them succeeds ready is false, Render does nothing, drawCalls
 * gives 0 and SavePng reports an error. SavePng reads pixels back from the renderer, so it comes
 * after Render. NextScreenshotPath stands apart and only picks a free file name.
 */
#include "app/Graphics.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Owns the renderer and painter, and the window and context only when InitOffscreen made them;
// otherwise both pointers stay null and the context belongs to someone else.
struct Graphics::Impl {
    std::unique_ptr<engine::Renderer> renderer;
    engine::UiPainter painter;
    SDL_Window* offscreen = nullptr;
    void* context = nullptr;
    ~Impl() {
        // GL objects can only be deleted while their context exists, so painter and renderer go
        // before the context, and the context before its window.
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
    // Stored only after its Init succeeded, so a failure leaves ready false.
    impl_->renderer = std::move(r);
    return true;
}

bool Graphics::InitOffscreen(int width, int height, std::string* error) {
    // An earlier context is kept as it is, and the requested size is then ignored.
    if (ready()) return true;
    // No display is needed: SDL's offscreen driver gives an EGL context on Mesa.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // A driver already named in the environment is respected.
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
    // The window's size, so that a frame of that size is drawn straight into it.
    int w = 0, h = 0;
    // Without a current window both sizes stay 0.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(window, &w, &h);
    impl_->renderer->setOutput(0, w, h);
    impl_->renderer->Render(world, width, height);
}

namespace {

// Writes all of `bytes` to `path`; false with the reason when any write, the flush or the
// close fails (a full disk shows up at the flush or the close, not the write).
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The flush is tried only when every byte was accepted, since buffered data may still fail to
    // reach the disk.
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    // Saved before fclose, which may overwrite errno. The message uses this value for a failed
    // write or flush, and the later errno when only the close failed.
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (written && closed) return true;
    *error = "cannot write " + path + " completely: " + std::strerror(written ? errno : writeErrno);
    return false;
}

}  // namespace

bool Graphics::SavePng(const std::string& path, std::string* error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!ready() || !impl_->renderer->ReadPixels(rgba, w, h) || w <= 0 || h <= 0) {
        *error = "nothing has been rendered";
        return false;
    }
    // Encoded in memory first: a file is then either written whole or reported as not.
    std::vector<std::uint8_t> png;
    // The encoder may deliver its output in several pieces, so each is added at the end of the
    // vector passed as its context.
    const auto append = [](void* out, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(out)->insert(
            static_cast<std::vector<std::uint8_t>*>(out)->end(), bytes, bytes + size);
    };
    // Four bytes per pixel with no padding between rows: an image 1280 wide has rows of 5120
    // bytes.
    if (!stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4)) {
        *error = "cannot encode " + path;
        return false;
    }
    const fs::path p(path);
    // A bare name such as "shot.png" has no folder to make.
    if (p.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(p.parent_path(), ec);
        if (ec) {
            *error = "cannot write " + path + ": cannot make its folder " +
                     p.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    return WriteFile(path, png, error);
}

// Clears framebuffer 0, the context's default one, to opaque black without touching the renderer.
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
            // With HOME set to /home/me, the line XDG_PICTURES_DIR="$HOME/Images" gives
            // /home/me/Images. An empty value leaves dir empty, so the fallback below applies.
            if (v.rfind("$HOME", 0) == 0 && home) v = home + v.substr(5);
            dir = v;
        }
    }
    if (dir.empty()) dir = fs::path(home ? home : ".") / "Pictures";
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Takes the lowest free number: with 0001 and 0003 present it returns 0002. Past 9999 the name
    // simply grows a digit.
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "slammed-%04d.png", n);
        if (!fs::exists(dir / name, ec)) return (dir / name).string();
    }
}

}  // namespace app
