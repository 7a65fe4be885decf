#pragma once
// Text turned into pixels with SDL2_ttf and DejaVu Sans: white glyphs whose alpha is the
// coverage, so one image serves any colour. Images are cached by what was asked, so a label
// that does not change is rasterised once, not every frame.
//
// Every image fits a texture: the pixel size is clamped to kMaxPixelSize, wrapped text keeps
// the lines that fit in the height asked for (at least one), and no side exceeds
// Texture::MaxSize(). Content decides the text, so none of it may end the game. Images are
// shared: one still drawn stays valid after the cache lets it go.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct TextImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    std::uint64_t id = 0;            // changes whenever the pixels do
    float caretX = 0;                // Field: where the caret stands, from the image's left
};

class TextRaster {
public:
    // Larger sizes are drawn at this size; a glyph this big already fills a phone screen.
    static constexpr int kMaxPixelSize = 512;

    // `wrap` 0: one line, cut where the texture limit ends it. `wrap` > 0: lines of at most
    // that width, broken after spaces; with `maxHeight` > 0 only the lines that fit in it.
    // An empty text or a missing font gives an empty image.
    static std::shared_ptr<const TextImage> Get(const std::string& text, int pixelSize, int wrap,
                                                int maxHeight = 0);
    // One line of an input field, `width` wide, scrolled so that the byte offset `caret`
    // shows; the image's caretX is where the caret is drawn.
    static std::shared_ptr<const TextImage> Field(const std::string& text, int pixelSize, int width,
                                                  std::size_t caret);
    static float Width(const std::string& text, int pixelSize);
    static std::string FontPath();  // empty when no font was found
    static void Shutdown();
};

}  // namespace engine
