#include "engine/platform/GlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#if defined(__SANITIZE_ADDRESS__)
#define SLAMMED_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLAMMED_LEAK_CHECKED 1
#endif
#endif
#if defined(SLAMMED_LEAK_CHECKED) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace engine {

namespace {
// Mesa's software driver keeps allocations past the end of the process, and it is unloaded
// before the leak checker runs, so its leaks would show without a module name and no
// suppression could name the driver. Leak-checked builds keep the driver loaded to the end.
void KeepGlDriverLoaded() {
#if defined(SLAMMED_LEAK_CHECKED) && defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}
}  // namespace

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
        KeepGlDriverLoaded();
        return w;
    }
    *error = "no OpenGL ES 3.0 or OpenGL 3.3 context: " + reasons;
    return nullptr;
}

bool GlIsDesktop() {
    return epoxy_is_desktop_gl();
}

}  // namespace engine
