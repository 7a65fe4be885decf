#include "engine/render/NullRenderer.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace engine {

void NullRender(World& world) {
    RenderTexture a(0, 0), b(0, 0);
    std::vector<Camera*> cameras;
    for (auto& o : world.objects())
        if (o->activeInHierarchy())
            if (auto* cam = o->GetComponent<Camera>(); cam && cam->enabled())
                cameras.push_back(cam);
    for (Camera* cam : cameras) {
        if (cam->object().destroyed()) continue;
        RenderTexture* src = &a;
        RenderTexture* dst = &b;
        for (auto& c : cam->object().components()) {
            if (!c->isActiveAndEnabled() || c.get() == cam) continue;
            World::Guard(c.get(), "OnRenderImage", [&] { c->OnRenderImage(*src, *dst); });
            std::swap(src, dst);
        }
    }
}

}  // namespace engine
