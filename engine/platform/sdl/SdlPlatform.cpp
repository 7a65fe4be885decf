// The SDL2 platform: a resizable, high-DPI window with an OpenGL ES 3.0 context (desktop GL
// 3.3 core when ES is not to be had), keyboard, mouse and touch, F11 fullscreen, and frame
// pacing to Application::targetFrameRate.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Input.h"
#include "engine/platform/GlContext.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// Turns SDL's key name into lower case, so "Left Shift" becomes "left shift". The lambda takes
// unsigned char because tolower is undefined for negative values, which UTF-8 bytes can be.
std::string KeyName(SDL_Keycode key) {
    std::string n = SDL_GetKeyName(key);
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return n;
}

// Init must succeed before the frame calls, which use window_ unchecked. The clock value last_ is
// shared: Init and FrameDelta set it, and EndFrame measures its wait from it.
class SdlPlatform : public Platform {
public:
    bool Init(std::string* error) override {
        // An explicit SDL_VIDEODRIVER=offscreen is a choice; falling back to it is not.
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            *error = std::string("no display: ") + SDL_GetError() + " (use --headless)";
            return false;
        }
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        // SDL may settle on a driver that shows nothing when no display answers; that counts as
        // failure unless the environment named that same driver.
        if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
            *error = "no display found (no X or Wayland server); run with --headless";
            SDL_Quit();
            return false;
        }
        // Otherwise SDL would also make mouse events out of touches, and one finger would arrive
        // twice: under its own id and as the mouse's id 0.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as touches
        window_ = CreateGlWindow("slammed", 1280, 720, /*visible=*/true, &context_, error);
        if (!window_) {
            SDL_Quit();
            return false;
        }
        // No vsync: the loop paces itself to Application::targetFrameRate, unlimited until set.
        SDL_GL_SetSwapInterval(0);
        // Starts the clock here, so the first FrameDelta measures from the end of Init and not
        // from zero.
        last_ = SDL_GetPerformanceCounter();
        SDL_StartTextInput();
        return true;
    }

    void Shutdown() override {
        // The context goes before its window. Clearing both pointers afterwards keeps a second
        // call from deleting them again.
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void PumpEvents(InputState& keys, PlatformEvents& out) override {
        SDL_Event e;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // Mouse positions come in window units, but the game wants drawable pixels. With a 1280
        // wide window and a 2560 wide drawable, sx is 2 and x = 100 becomes 200. A zero size falls
        // back to a factor of 1.
        const float sx = w > 0 ? static_cast<float>(width()) / w : 1;
        const float sy = h > 0 ? static_cast<float>(height()) / h : 1;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    out.quit = true;
                    break;
                case SDL_KEYDOWN:
                    // Holding a key down makes SDL repeat the event; only the first press counts,
                    // so F11 does not flicker between modes.
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_F11) {
                        fullscreen_ = !fullscreen_;
                        SDL_SetWindowFullscreen(window_,
                                                fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    } else if (e.key.keysym.sym == SDLK_F12) {
                        out.screenshot = true;
                    }
                    // F11 and F12 reach the game as ordinary keys too, after their own action.
                    keys.KeyDown(KeyName(e.key.keysym.sym));
                    break;
                case SDL_KEYUP:
                    keys.KeyUp(KeyName(e.key.keysym.sym));
                    break;
                case SDL_TEXTINPUT:
                    // Appends, because several text events can arrive in one frame.
                    out.text += e.text.text;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    out.pointer.push_back({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down
                                                                         : PointerEvent::Kind::Up,
                                           e.button.x * sx, e.button.y * sy, 0});
                    break;
                case SDL_MOUSEMOTION:
                    out.pointer.push_back(
                        {PointerEvent::Kind::Move, e.motion.x * sx, e.motion.y * sy, 0});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    const auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                                      : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                               : PointerEvent::Kind::Move;
                    // SDL gives finger positions as fractions of the window, so 0.5 on a 1280 wide
                    // drawable becomes 640. The 1 added to the id keeps finger 0 apart from the
                    // mouse, which is 0.
                    out.pointer.push_back({kind, e.tfinger.x * width(), e.tfinger.y * height(),
                                           static_cast<long long>(e.tfinger.fingerId) + 1});
                    break;
                }
                default:
                    break;
            }
        }
    }

    void BeginFrame() override {
        // Asked anew every frame, so a resize or a fullscreen switch shows up in width() and
        // height() from the next BeginFrame on.
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
        glViewport(0, 0, width_, height_);
    }

    void EndFrame() override {
        SDL_GL_SwapWindow(window_);
        const int fps = Application::targetFrameRate();
        if (fps > 0) {
            const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
            // At 60 frames per second want is about 16.7 ms; if 10 ms have passed since last_, the
            // wait is 6 ms after truncation. last_ stays as it is, so the next FrameDelta includes
            // the wait.
            const double want = 1.0 / fps;
            double spent = (SDL_GetPerformanceCounter() - last_) / freq;
            if (spent < want) SDL_Delay(static_cast<Uint32>((want - spent) * 1000.0));
        }
    }

    float FrameDelta() override {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last_) / SDL_GetPerformanceFrequency();
        // Moving the mark makes this a once-per-frame call: a second one would return almost
        // nothing and make EndFrame wait too long.
        last_ = now;
        return static_cast<float>(dt);
    }

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool hasGraphics() const override { return true; }
    std::string clipboard() const override {
        char* t = SDL_GetClipboardText();
        // A null result reads as empty text, and the copy is made before SDL's buffer is freed.
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    // These hold until the first BeginFrame asks for the real drawable size.
    int width_ = 1280, height_ = 720;
    Uint64 last_ = 0;
};

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform() {
    return std::make_unique<SdlPlatform>();
}

}  // namespace engine
