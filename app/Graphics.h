#pragma once
// The game's pixels: the renderer and the UI painter on a GL context, the window's or, for a
// headless screenshot, one made on SDL's offscreen driver when first needed.
#include <memory>
#include <string>

namespace engine {
class World;
class UiSystem;
}  // namespace engine

namespace app {

class Graphics {
public:
    Graphics();
    ~Graphics();
    // On the window's current context.
    bool Init(std::string* error);
    // Headless: makes a hidden offscreen context of width x height first.
    bool InitOffscreen(int width, int height, std::string* error);
    bool ready() const;

    void Render(engine::World& world, engine::UiSystem& ui, int width, int height);
    // The last rendered frame as a PNG.
    bool SavePng(const std::string& path, std::string* error);
    int drawCalls() const;
    // A frame with nothing in it: the clear alone (what the benchmarks compare against).
    void RenderEmpty(int width, int height);
    // Swaps the offscreen window's buffers (the window's own swap is the platform's).
    void PresentOffscreen();
    // Waits until GL has done everything asked of it.
    void Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where F12 screenshots go: the user's pictures folder, numbered.
std::string NextScreenshotPath();

}  // namespace app
