#pragma once
// Making a window with a GL context: OpenGL ES 3.0 first, desktop GL 3.3 core as the fallback
// (the shaders then swap only their version line). Shared by the window and by headless
// screenshots on SDL's offscreen driver.
#include <string>

struct SDL_Window;

namespace engine {

// Returns the window, or nullptr with the reason in `error`. `context` gets the GL context.
SDL_Window* CreateGlWindow(const char* title, int width, int height, bool visible, void** context,
                           std::string* error);
// Whether the current context is desktop GL (so shaders need "#version 330 core").
bool GlIsDesktop();

}  // namespace engine
