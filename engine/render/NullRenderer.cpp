/*
 * Runs the image hooks of one world's active cameras, lower depth first, without drawing. Two
 * textures of size 0 serve as source and destination and trade places after each component, so the
 * first reads a and the second reads b.
 */
#include "engine/render/NullRenderer.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace engine {

void NullRender(World& world) {
    RenderTexture a(0, 0), b(0, 0);
    std::vector<Camera*> cameras;
    for (Camera* cam : Camera::Enabled())
        if (&cam->object().world() == &world && cam->isActiveAndEnabled()) cameras.push_back(cam);
    // In the renderer's order, lower depth first.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : cameras) {
        // Checked again because a hook run for an earlier camera may have destroyed or disabled
        // this one.
        if (cam->object().destroyed() || !cam->isActiveAndEnabled()) continue;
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
