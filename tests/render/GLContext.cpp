/*
 * Creates one offscreen GL context on the first call and keeps it in function statics, so later
 * calls just make it current or repeat the first failure.
 */
#include "tests/render/GLContext.h"

#include <SDL.h>

#include <cstdlib>

namespace test {

bool EnsureGLContext(std::string* error) {
    static SDL_Window* window = nullptr;
    static SDL_GLContext context = nullptr;
    static std::string failure;
    if (context) return SDL_GL_MakeCurrent(window, context) == 0;
    if (!failure.empty()) {
        *error = failure;
        return false;
    }
    // Overrides whatever driver the environment names, and must come before SDL_Init, which reads
    // the variable.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = failure = std::string("SDL_Init: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window = SDL_CreateWindow("render tests", 0, 0, 128, 96, SDL_WINDOW_OPENGL);
    if (window) context = SDL_GL_CreateContext(window);
    // Also reached when the window failed, context still being null.
    if (!context) {
        *error = failure = std::string("no GL context: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace test
