#pragma once
// Text turned into pixels with SDL2_ttf and DejaVu Sans: white glyphs whose alpha is the
// coverage, so one image serves any colour. Images are cached by text, size and wrap width.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct TextImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    std::uint64_t id = 0;            // changes whenever the pixels do
};

class TextRaster {
public:
    // `wrap` 0: one line. An empty text or a missing font gives an empty image.
    static const TextImage& Get(const std::string& text, int pixelSize, int wrap);
    static float Width(const std::string& text, int pixelSize);
    static std::string FontPath();  // empty when no font was found
    static void Shutdown();
};

}  // namespace engine
