#pragma once
// The platform the game runs on, behind one narrow interface: a window with a GL context and
// real events (SDL), or nothing at all on a fixed clock (headless). The run loop calls, per
// frame: PumpEvents, BeginFrame, (the world's frame), EndFrame.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class InputState;

// A pointer or touch event, in window pixels from the top-left.
struct PointerEvent {
    enum class Kind { Down, Up, Move } kind;
    float x = 0, y = 0;
    long long id = 0;  // 0 the mouse, else a finger
};

struct PlatformEvents {
    std::vector<PointerEvent> pointer;
    std::string text;         // characters typed this frame (UTF-8)
    bool quit = false;        // the window was closed
    bool screenshot = false;  // F12
};

class Platform {
public:
    virtual ~Platform() = default;
    // Returns false with the reason in `error`.
    virtual bool Init(std::string* error) = 0;
    virtual void Shutdown() = 0;
    virtual void PumpEvents(InputState& keys, PlatformEvents& events) = 0;
    virtual void BeginFrame() = 0;
    // Presents the frame and waits for the target frame rate, if one is set.
    virtual void EndFrame() = 0;
    // Seconds since the previous EndFrame: real time, or the fixed step when headless.
    virtual float FrameDelta() = 0;
    virtual int width() const = 0;  // drawable pixels
    virtual int height() const = 0;
    virtual bool hasGraphics() const = 0;
    virtual std::string clipboard() const { return {}; }
};

std::unique_ptr<Platform> CreateSdlPlatform();
std::unique_ptr<Platform> CreateHeadlessPlatform(float dt);

// What the game asks of the application as a whole.
class Application {
public:
    // Frames per second the loop paces itself to; 0 or less: as fast as it goes.
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();
};

}  // namespace engine
