#include "engine/platform/GlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {

SDL_Window* CreateGlWindow(const char* title, int width, int height, bool visible, void** context,
                           std::string* error) {
    struct Try {
        int profile, major, minor;
    };
    const Try tries[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}, {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
    std::string reasons;
    for (const Try& t : tries) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.minor);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
        SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         width, height, flags);
        if (!w) {
            reasons += std::string(reasons.empty() ? "" : "; ") + SDL_GetError();
            continue;
        }
        SDL_GLContext c = SDL_GL_CreateContext(w);
        if (!c) {
            reasons += std::string(reasons.empty() ? "" : "; ") + SDL_GetError();
            SDL_DestroyWindow(w);
            continue;
        }
        *context = c;
        return w;
    }
    *error = "no OpenGL ES 3.0 or OpenGL 3.3 context: " + reasons;
    return nullptr;
}

bool GlIsDesktop() {
    return epoxy_is_desktop_gl();
}

}  // namespace engine
