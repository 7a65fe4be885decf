#include "app/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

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

namespace {

// An SDL stream into memory: the encoder cannot fail halfway through a file, and writing the
// file ourselves lets every write and the close be checked.
struct MemoryStream {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;

    static MemoryStream& Of(SDL_RWops* rw) {
        return *static_cast<MemoryStream*>(rw->hidden.unknown.data1);
    }
    static Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Of(rw).bytes.size()); }
    static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
        MemoryStream& m = Of(rw);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.at)
                                                    : static_cast<Sint64>(m.bytes.size());
        if (base + offset < 0) return SDL_SetError("seek before the start");
        m.at = static_cast<std::size_t>(base + offset);
        return static_cast<Sint64>(m.at);
    }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static size_t Write(SDL_RWops* rw, const void* p, size_t size, size_t n) {
        MemoryStream& m = Of(rw);
        const std::size_t len = size * n;
        if (m.bytes.size() < m.at + len) m.bytes.resize(m.at + len);
        std::memcpy(m.bytes.data() + m.at, p, len);
        m.at += len;
        return n;
    }
    static int Close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
};

// Writes all of `bytes` to `path`; false with the reason when any write, the flush or the
// close fails (a full disk shows up at the flush or the close, not the write).
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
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
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        *error = SDL_GetError();
        return false;
    }
    MemoryStream png;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        *error = SDL_GetError();
        return false;
    }
    rw->size = MemoryStream::Size;
    rw->seek = MemoryStream::Seek;
    rw->read = MemoryStream::Read;
    rw->write = MemoryStream::Write;
    rw->close = MemoryStream::Close;
    rw->hidden.unknown.data1 = &png;
    const bool encoded = IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    if (!encoded) {
        *error = std::string("cannot encode ") + path + ": " + IMG_GetError();
        return false;
    }
    const fs::path p(path);
    if (p.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(p.parent_path(), ec);
        if (ec) {
            *error = "cannot write " + path + ": cannot make its folder " +
                     p.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    return WriteFile(path, png.bytes, error);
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
