#include "engine/ui/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace engine {
namespace {

constexpr std::size_t kMaxImages = 512;

struct Cache {
    bool ready = false, failed = false;
    std::map<int, TTF_Font*> fonts;
    using Key = std::tuple<std::string, int, int>;
    std::list<std::pair<Key, TextImage>> images;  // most recent first
    std::map<Key, std::list<std::pair<Key, TextImage>>::iterator> index;
    std::uint64_t nextId = 1;
    std::string path;
};

Cache& cache() {
    static Cache c;
    return c;
}

TTF_Font* Font(int px) {
    Cache& c = cache();
    if (!c.ready && !c.failed) {
        c.path = TextRaster::FontPath();
        if (c.path.empty() || (!TTF_WasInit() && TTF_Init() != 0)) {
            c.failed = true;
            Log("no font: labels are not drawn (install fonts-dejavu-core)");
        } else {
            c.ready = true;
        }
    }
    if (!c.ready) return nullptr;
    auto it = c.fonts.find(px);
    if (it != c.fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(c.path.c_str(), px);
    c.fonts[px] = f;
    return f;
}

}  // namespace

std::string TextRaster::FontPath() {
    namespace fs = std::filesystem;
    for (const fs::path& p : {fs::path(AssetsDir()) / "fonts" / "DejaVuSans.ttf",
                              fs::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

const TextImage& TextRaster::Get(const std::string& text, int px, int wrap) {
    static const TextImage empty;
    Cache& c = cache();
    const Cache::Key key{text, px, wrap};
    if (auto it = c.index.find(key); it != c.index.end()) {
        c.images.splice(c.images.begin(), c.images, it->second);
        return it->second->second;
    }
    TTF_Font* font = text.empty() ? nullptr : Font(px);
    if (!font) return empty;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrap)
                              : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!s) return empty;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
    SDL_FreeSurface(s);
    if (!rgba) return empty;
    TextImage img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(
            &img.rgba[static_cast<std::size_t>(y) * img.width * 4],
            static_cast<std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(img.width) * 4);
    SDL_FreeSurface(rgba);
    img.id = c.nextId++;
    c.images.emplace_front(key, std::move(img));
    c.index[key] = c.images.begin();
    if (c.images.size() > kMaxImages) {
        c.index.erase(c.images.back().first);
        c.images.pop_back();
    }
    return c.images.front().second;
}

float TextRaster::Width(const std::string& text, int px) {
    TTF_Font* font = text.empty() ? nullptr : Font(px);
    int w = 0, h = 0;
    if (font) TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return static_cast<float>(w);
}

void TextRaster::Shutdown() {
    Cache& c = cache();
    for (auto& [px, f] : c.fonts)
        if (f) TTF_CloseFont(f);
    c.fonts.clear();
    c.images.clear();
    c.index.clear();
    if (c.ready) TTF_Quit();
    c.ready = c.failed = false;
}

}  // namespace engine
