/*
 * Draws the items in list order, making a texture the first time a text image's id appears and
 * reusing it on later paints. The paint count is the clock by which unused textures expire.
 */
#include "engine/ui/UiPainter.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextRaster.h"

namespace engine {

void UiPainter::Paint(Renderer& renderer, const std::vector<UiDrawItem>& items) {
    ++paints_;
    for (const UiDrawItem& item : items) {
        const float color[4] = {item.color.x, item.color.y, item.color.z, item.color.w};
        Texture* tex = nullptr;
        if (item.text) {
            Entry& e = textures_[item.text->id];
            if (!e.texture) {
                e.texture = std::make_shared<Texture>(item.text->width, item.text->height);
                e.texture->SetPixels(item.text->rgba.data(), item.text->rgba.size());
                e.texture->mipmaps = false;
                e.texture->wrapMode = WrapMode::Clamp;
            }
            // Reuse renews the stamp as well. An entry last drawn at paint 120 survives the sweep
            // at 240, being exactly 120 old, and goes at 360.
            e.lastUsed = paints_;
            tex = e.texture.get();
        }
        renderer.DrawQuad2D(item.rect.x, item.rect.y, item.rect.w, item.rect.h, color, tex);
    }
    // Texts not drawn for a while (a label whose number changes) are let go.
    if (paints_ % 120 == 0)
        std::erase_if(textures_,
                      [&](const auto& kv) { return paints_ - kv.second.lastUsed > 120; });
}

}  // namespace engine
