#include "engine/render/Texture.h"
#include "fuzz/Fuzz.h"

namespace fuzz {

// The bytes a skin address answered with, checked and decoded into a texture as the skin
// download does; no GL: the pixels are uploaded only when drawn.
int FuzzImage(const std::uint8_t* data, std::size_t size) {
    engine::Texture texture(4, 4);
    texture.mipmaps = false;
    (void)texture.LoadImage(data, size);
    return 0;
}

}  // namespace fuzz
