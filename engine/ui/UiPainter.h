#pragma once
// Draws the UI's draw list through the renderer's 2D quads; text images become textures,
// kept while they are in use.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiSystem.h"

namespace engine {

class Renderer;
class Texture;

class UiPainter {
public:
    void Paint(Renderer& renderer, const std::vector<UiDrawItem>& items);
    void Clear() { textures_.clear(); }

private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, Entry> textures_;  // by text image id
    std::uint64_t paints_ = 0;
};

}  // namespace engine
