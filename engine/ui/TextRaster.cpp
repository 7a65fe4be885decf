#include "engine/ui/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Paths.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr std::size_t kMaxImages = 512;
// Pixels kept for reuse across all images; images still drawn are held by their users.
constexpr std::size_t kMaxCachedBytes = 64u << 20;
constexpr std::size_t kNotAField = static_cast<std::size_t>(-1);

using Image = std::shared_ptr<const TextImage>;

struct Cache {
    bool ready = false, failed = false;
    std::string fontBytes;  // the fonts read from these for as long as they are open
    std::map<int, TTF_Font*> fonts;
    // text, pixel size, wrap or field width, height limit, caret (kNotAField for labels)
    using Key = std::tuple<std::string, int, int, int, std::size_t>;
    std::list<std::pair<Key, Image>> images;  // most recent first
    std::map<Key, std::list<std::pair<Key, Image>>::iterator> index;
    std::size_t bytes = 0;
    std::uint64_t nextId = 1;
};

Cache& cache() {
    static Cache c;
    return c;
}

const Image& Empty() {
    static const Image empty = std::make_shared<TextImage>();
    return empty;
}

TTF_Font* Font(int px) {
    Cache& c = cache();
    if (!c.ready && !c.failed) {
        const std::string path = TextRaster::FontPath();
        std::string error;
        std::optional<std::string> bytes;
        if (!path.empty()) bytes = ReadAsset(path, &error);
        if (path.empty() || !bytes || (!TTF_WasInit() && TTF_Init() != 0)) {
            c.failed = true;
            Log(path.empty() || bytes ? "no font: labels are not drawn (install fonts-dejavu-core)"
                                      : "no font: " + path + " " + error);
        } else {
            c.fontBytes = std::move(*bytes);
            c.ready = true;
        }
    }
    if (!c.ready) return nullptr;
    px = std::clamp(px, 1, TextRaster::kMaxPixelSize);
    auto it = c.fonts.find(px);
    if (it != c.fonts.end()) return it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(c.fontBytes.data(), static_cast<int>(c.fontBytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    c.fonts[px] = f;
    return f;
}

bool Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
std::size_t NextChar(const std::string& s, std::size_t i) {
    for (++i; i < s.size() && Continuation(s[i]);) ++i;
    return i;
}
std::size_t CharStart(const std::string& s, std::size_t i) {
    while (i > 0 && i < s.size() && Continuation(s[i])) --i;
    return i;
}

int WidthOf(TTF_Font* font, const std::string& text, std::size_t from, std::size_t to) {
    if (to <= from) return 0;
    const std::string part = text.substr(from, to - from);
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, part.c_str(), &w, &h) == 0 ? w : 0;
}

// Bytes of text[from, end) that fit in `width` pixels from `from`. The measure shapes all it
// is given, so it gets a window a little longer than a line can hold, grown only when the
// whole window fits: measuring every line against the whole rest would be quadratic.
std::size_t FitBytes(TTF_Font* font, const std::string& text, std::size_t from, std::size_t end,
                     int width) {
    std::size_t window = std::max(64, width / 2);  // in characters
    for (;;) {
        std::size_t stop = from;
        for (std::size_t n = 0; n < window && stop < end; ++n) stop = NextChar(text, stop);
        const std::string part = text.substr(from, stop - from);
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(font, part.c_str(), width, &extent, &count) != 0) return 0;
        std::size_t fit = from;
        for (int n = 0; n < count && fit < stop; ++n) fit = NextChar(text, fit);
        if (fit < stop || stop >= end) return fit - from;
        window *= 4;
    }
}

struct Line {
    std::size_t begin, end;
};

// Lines of at most `wrap` pixels, broken after the last space or tab that fits (as SDL_ttf's
// wrapped renderer does) or within a word longer than a line, and at line breaks.
std::vector<Line> BreakLines(TTF_Font* font, const std::string& text, int wrap,
                             std::size_t maxLines) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size() && lines.size() < maxLines) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::size_t end = nl;
        if (pos < nl) {
            const std::size_t fit = FitBytes(font, text, pos, nl, wrap);
            if (pos + fit < nl) {
                const std::size_t space = fit ? text.find_last_of(" \t", pos + fit - 1) : pos;
                end = space != std::string::npos && space >= pos && fit ? space + 1
                      : fit                                             ? pos + fit
                                                                        : NextChar(text, pos);
            }
        }
        lines.push_back({pos, end});
        pos = end == nl ? nl + 1 : end;
    }
    return lines;
}

// Draws text[line] into `img` with its top at `top`, cut at the image's edges.
void DrawLine(TTF_Font* font, const std::string& text, Line line, int top, TextImage& img) {
    if (line.end <= line.begin) return;
    const std::string part = text.substr(line.begin, line.end - line.begin);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, part.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // R,G,B,A
    SDL_FreeSurface(s);
    if (!rgba) return;
    const int w = std::min(rgba->w, img.width);
    for (int y = 0; y < rgba->h && top + y < img.height; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) +
                          static_cast<std::size_t>(y) * rgba->pitch;
        std::uint8_t* dst = &img.rgba[(static_cast<std::size_t>(top + y) * img.width) * 4];
        // Lines may overlap by a row or two: keep the stronger coverage.
        for (int i = 0; i < w * 4; ++i) dst[i] = std::max(dst[i], src[i]);
    }
    SDL_FreeSurface(rgba);
}

Image Store(const Cache::Key& key, TextImage img) {
    Cache& c = cache();
    img.id = c.nextId++;
    c.bytes += img.rgba.size();
    c.images.emplace_front(key, std::make_shared<const TextImage>(std::move(img)));
    c.index[key] = c.images.begin();
    while (c.images.size() > 1 && (c.images.size() > kMaxImages || c.bytes > kMaxCachedBytes)) {
        c.bytes -= c.images.back().second->rgba.size();
        c.index.erase(c.images.back().first);
        c.images.pop_back();
    }
    return c.images.front().second;
}

const Image* Cached(const Cache::Key& key) {
    Cache& c = cache();
    auto it = c.index.find(key);
    if (it == c.index.end()) return nullptr;
    c.images.splice(c.images.begin(), c.images, it->second);
    return &it->second->second;
}

// The lines drawn one under the other, `width` wide (0: as wide as the widest line).
TextImage Compose(TTF_Font* font, const std::string& text, const std::vector<Line>& lines,
                  int width) {
    const int limit = Texture::MaxSize();
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    const int rowHeight = std::max(TTF_FontHeight(font), lineSkip);
    TextImage img;
    if (width <= 0)
        for (const Line& l : lines) width = std::max(width, WidthOf(font, text, l.begin, l.end));
    img.width = std::min(width, limit);
    img.height = static_cast<int>(std::min<long long>(
        rowHeight + static_cast<long long>(lineSkip) * (static_cast<long long>(lines.size()) - 1),
        limit));
    if (img.width <= 0 || img.height <= 0) return {};
    img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, 0);
    for (std::size_t i = 0; i < lines.size(); ++i)
        DrawLine(font, text, lines[i], static_cast<int>(i) * lineSkip, img);
    return img;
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

std::shared_ptr<const TextImage> TextRaster::Get(const std::string& text, int px, int wrap,
                                                 int maxHeight) {
    px = std::clamp(px, 1, kMaxPixelSize);
    const int limit = Texture::MaxSize();
    wrap = std::clamp(wrap, 0, limit);
    maxHeight = maxHeight > 0 ? std::min(maxHeight, limit) : limit;
    const Cache::Key key{text, px, wrap, maxHeight, kNotAField};
    if (const Image* hit = Cached(key)) return *hit;
    TTF_Font* font = text.empty() ? nullptr : Font(px);
    if (!font) return Empty();
    // A NUL would end the text early for SDL_ttf; a carriage return is no glyph.
    std::string clean = text;
    std::erase_if(clean, [](char ch) { return ch == '\0' || ch == '\r'; });
    std::vector<Line> lines;
    if (wrap > 0) {
        const int lineSkip = std::max(1, TTF_FontLineSkip(font));
        const int rowHeight = std::max(TTF_FontHeight(font), lineSkip);
        const std::size_t maxLines =
            maxHeight < rowHeight ? 1
                                  : 1 + static_cast<std::size_t>(maxHeight - rowHeight) / lineSkip;
        lines = BreakLines(font, clean, wrap, maxLines);
    } else {
        lines.push_back({0, FitBytes(font, clean, 0, clean.size(), limit)});
    }
    // Several lines take the whole wrap width, as SDL_ttf's wrapped text does.
    TextImage img = Compose(font, clean, lines, lines.size() > 1 ? wrap : 0);
    if (img.width <= 0) return Empty();
    return Store(key, std::move(img));
}

std::shared_ptr<const TextImage> TextRaster::Field(const std::string& text, int px, int width,
                                                   std::size_t caret) {
    px = std::clamp(px, 1, kMaxPixelSize);
    width = std::clamp(width, 1, Texture::MaxSize());
    caret = CharStart(text, std::min(caret, text.size()));
    const Cache::Key key{text, px, width, 0, caret};
    if (const Image* hit = Cached(key)) return *hit;
    TTF_Font* font = text.empty() ? nullptr : Font(px);
    if (!font) return Empty();
    // The first character shown: the text's own when the caret fits, else the one that puts
    // the caret at the right edge, found by doubling back from the caret and then halving.
    std::size_t start = 0;
    if (FitBytes(font, text, 0, caret, width) < caret) {
        std::size_t fits = caret, over = 0;
        for (std::size_t n = 8;; n *= 2) {
            std::size_t s = caret;
            for (std::size_t k = 0; k < n && s > 0; ++k) s = CharStart(text, s - 1);
            if (WidthOf(font, text, s, caret) > width) {
                over = s;
                break;
            }
            fits = s;
            if (s == 0) break;
        }
        while (fits > 0) {
            std::size_t mid = CharStart(text, over + (fits - over) / 2);
            if (mid <= over) mid = NextChar(text, over);
            if (mid >= fits) break;
            (WidthOf(font, text, mid, caret) <= width ? fits : over) = mid;
        }
        start = fits;
    }
    const Line shown{start, start + FitBytes(font, text, start, text.size(), width)};
    TextImage img = Compose(font, text, {shown}, 0);
    img.caretX = static_cast<float>(WidthOf(font, text, start, caret));
    return Store(key, std::move(img));
}

float TextRaster::Width(const std::string& text, int px) {
    TTF_Font* font = text.empty() ? nullptr : Font(px);
    return font ? static_cast<float>(WidthOf(font, text, 0, text.size())) : 0.0f;
}

void TextRaster::Shutdown() {
    Cache& c = cache();
    for (auto& [px, f] : c.fonts)
        if (f) TTF_CloseFont(f);
    c.fonts.clear();
    c.images.clear();
    c.index.clear();
    c.bytes = 0;
    c.fontBytes.clear();
    c.fontBytes.shrink_to_fit();
    if (c.ready) TTF_Quit();
    c.ready = c.failed = false;
}

}  // namespace engine
