#include "engine/render/Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Assets.h"

namespace engine {
namespace {

std::string SizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(width), height_(height), format_(format) {
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize)
        throw std::invalid_argument("texture size " + SizeText(width, height) + " outside 1.." +
                                    std::to_string(kMaxSize));
    pixels_.assign(std::size_t(width) * height * bytesPerPixel(), 0);
}

Texture::~Texture() {
    if (texture_) glDeleteTextures(1, &texture_);
}

int Texture::bytesPerPixel() const {
    switch (format_) {
        case TextureFormat::RGBA8:
            return 4;
        case TextureFormat::RGB8:
            return 3;
        case TextureFormat::R8:
            return 1;
    }
    return 4;
}

void Texture::SetPixels(const std::uint8_t* data, std::size_t size) {
    if (size != pixels_.size())
        throw std::invalid_argument("texture " + SizeText(width_, height_) + " needs " +
                                    std::to_string(pixels_.size()) + " bytes, got " +
                                    std::to_string(size));
    std::memcpy(pixels_.data(), data, size);
    dirty_ = true;
}

namespace {

// A PNG's numbers are 32-bit big-endian.
std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

bool StartsWith(const std::uint8_t* bytes, std::size_t size, std::string_view magic) {
    return size >= magic.size() && std::memcmp(bytes, magic.data(), magic.size()) == 0;
}

// stb_image fills a cut-off JPEG with grey instead of failing, so the end is checked here:
// the end-of-image marker after the last scan. Inside a scan 0xFF is always followed by 0x00
// or a restart marker, so the pair cannot occur there by chance.
bool JpegEnds(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const std::size_t scan = data.rfind("\xFF\xDA");
    const std::size_t end = data.rfind("\xFF\xD9");
    return scan != std::string_view::npos && end != std::string_view::npos && end > scan;
}

// stb_image grows its buffer to a chunk's stated length before reading it: a PNG of a few
// bytes claiming a 1 GiB chunk would have it ask for 2 GiB. Every chunk must lie within the
// file, so what it gathers is bounded by the file's size.
bool PngChunksFit(const std::uint8_t* bytes, std::size_t size) {
    std::size_t at = 8;
    while (at + 8 <= size) {
        const std::uint32_t length = Be32(bytes + at);
        // Length, type and data, then the 4-byte check.
        if (length > size - at - 8 || size - at - 8 - length < 4) return false;
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
        at += 12 + std::size_t(length);
    }
    return true;  // what is left is too short for a chunk; the decoder says what is wrong
}

// The bytes the image data inflates to, as the decoder lays them out: per row a filter byte
// and the row's packed samples, for each of the seven interlace passes when interlaced. 0 when
// the header is not one the decoder takes (it then says why itself).
std::size_t PngRawBytes(const std::uint8_t* ihdr) {
    const std::uint64_t w = Be32(ihdr), h = Be32(ihdr + 4);
    if (w == 0 || h == 0 || w > std::uint64_t(Texture::kMaxSize) ||
        h > std::uint64_t(Texture::kMaxSize))
        return 0;
    const int depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    if (colour > 6 || kChannels[colour] == 0 || interlace > 1) return 0;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
    const std::uint64_t bits = std::uint64_t(kChannels[colour]) * depth;
    auto rows = [&](std::uint64_t pw, std::uint64_t ph) {
        return pw && ph ? ph * ((pw * bits + 7) / 8 + 1) : 0;
    };
    if (!interlace) return std::size_t(rows(w, h));
    static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& p : kPass) {
        const std::uint64_t pw = w > std::uint64_t(p[0]) ? (w - p[0] + p[2] - 1) / p[2] : 0;
        const std::uint64_t ph = h > std::uint64_t(p[1]) ? (h - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(pw, ph);
    }
    return std::size_t(total);
}

// The decoder lets its inflate buffer grow for as long as the data goes on: a few megabytes
// of zeros would take it to gigabytes. The data is inflated once here into a buffer of what
// the size calls for (and some slack, as the decoder takes a little extra), with the
// decoder's own inflate, which fails rather than grow. Chunks were checked to fit the file.
bool PngInflatesWithin(const std::uint8_t* bytes, std::size_t size) {
    std::size_t raw = 0;
    std::string data;
    bool headerless = false;  // the iPhone variant's data has no zlib header
    bool seenHeader = false;
    for (std::size_t at = 8; at + 12 <= size;) {
        const std::size_t length = Be32(bytes + at);
        const char* type = reinterpret_cast<const char*>(bytes + at + 4);
        if (std::memcmp(type, "CgBI", 4) == 0) headerless = true;
        // The first header is the one the decoder reads; it refuses a second.
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13 && !seenHeader)
            raw = PngRawBytes(bytes + at + 8);
        if (std::memcmp(type, "IHDR", 4) == 0) seenHeader = true;
        if (std::memcmp(type, "IDAT", 4) == 0)
            data.append(reinterpret_cast<const char*>(bytes + at + 8), length);
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += 12 + length;
    }
    if (raw == 0 || data.empty()) return true;
    const std::size_t room = raw + raw / 16 + 4096;
    if (room > std::size_t(INT32_MAX) || data.size() > std::size_t(INT32_MAX)) return false;
    std::vector<char> out(room);
    const int n =
        headerless
            ? stbi_zlib_decode_noheader_buffer(out.data(), int(room), data.data(), int(data.size()))
            : stbi_zlib_decode_buffer(out.data(), int(room), data.data(), int(data.size()));
    return n >= 0;
}

}  // namespace

std::string Texture::ImageProblem(const std::uint8_t* bytes, std::size_t size) {
    if (size > std::size_t(INT32_MAX)) return "file too large";
    const bool png = StartsWith(bytes, size, "\x89PNG\r\n\x1a\n");
    const bool jpeg = StartsWith(bytes, size, "\xFF\xD8\xFF");
    if (!png && !jpeg) return "not a PNG or JPEG image";
    int w = 0, h = 0, comp = 0;
    // stb_image refuses a PNG over 2^30 bytes of pixels without saying why: its size is read
    // from the first chunk here, so the reason names the size.
    if (png && size >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
        const std::uint32_t pw = Be32(bytes + 16), ph = Be32(bytes + 20);
        if (pw > std::uint32_t(kMaxSize) || ph > std::uint32_t(kMaxSize))
            return "image " + std::to_string(pw) + "x" + std::to_string(ph) + " exceeds the " +
                   SizeText(kMaxSize, kMaxSize) + " limit";
    }
    if (png && !PngChunksFit(bytes, size)) return "PNG chunk runs past the end of the file";
    // The header alone first: an absurd size is refused before anything is allocated.
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &comp))
        return std::string("unreadable ") + (png ? "PNG" : "JPEG") + " header (" +
               stbi_failure_reason() + ")";
    if (w <= 0 || h <= 0 || w > kMaxSize || h > kMaxSize)
        return "image " + SizeText(w, h) + " exceeds the " + SizeText(kMaxSize, kMaxSize) +
               " limit";
    if (jpeg && !JpegEnds(bytes, size)) return "JPEG cut short";
    if (png && !PngInflatesWithin(bytes, size))
        return "PNG data is corrupt or inflates beyond " + SizeText(w, h) + " pixels";
    return {};
}

namespace {

struct Decoded {
    stbi_uc* data = nullptr;
    int w = 0, h = 0;
    ~Decoded() { stbi_image_free(data); }
};

// Checks, then decodes to RGBA8; returns why not, or empty.
std::string Decode(const std::uint8_t* bytes, std::size_t size, Decoded& out) {
    std::string problem = Texture::ImageProblem(bytes, size);
    if (!problem.empty()) return problem;
    int comp = 0;
    out.data = stbi_load_from_memory(bytes, int(size), &out.w, &out.h, &comp, 4);
    if (!out.data) return std::string("cannot decode (") + stbi_failure_reason() + ")";
    return {};
}

}  // namespace

std::shared_ptr<Texture> Texture::FromImage(const std::uint8_t* bytes, std::size_t size,
                                            const std::string& label) {
    Decoded d;
    const std::string problem = Decode(bytes, size, d);
    if (!problem.empty()) throw std::runtime_error(label + ": " + problem);
    auto tex = std::make_shared<Texture>(d.w, d.h, TextureFormat::RGBA8);
    tex->SetPixels(d.data, std::size_t(d.w) * d.h * 4);
    return tex;
}

std::string Texture::LoadImage(const std::uint8_t* bytes, std::size_t size) {
    Decoded d;
    std::string problem = Decode(bytes, size, d);
    if (!problem.empty()) return problem;
    width_ = d.w;
    height_ = d.h;
    format_ = TextureFormat::RGBA8;
    pixels_.assign(d.data, d.data + std::size_t(d.w) * d.h * 4);
    dirty_ = true;
    return {};
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
    std::string error;
    const std::optional<std::string> bytes = ReadAsset(path, &error);
    if (!bytes) throw std::runtime_error(path + ": " + error);
    return FromImage(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), path);
}

int Texture::MaxSize() {
    // Asking GL without a current context is undefined; SDL knows whether there is one. The
    // answer is kept per context: text asks for every label it draws.
    static SDL_GLContext asked = nullptr;
    static int answer = kMaxSize;
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (!current) return kMaxSize;
    if (current != asked) {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
        answer = limit > 0 ? std::min<int>(limit, kMaxSize) : kMaxSize;
        asked = current;
    }
    return answer;
}

unsigned Texture::glTexture() {
    if (!texture_) {
        glGenTextures(1, &texture_);
        dirty_ = true;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (dirty_) {
        static const GLenum kInternal[] = {GL_RGBA8, GL_RGB8, GL_R8};
        static const GLenum kFormat[] = {GL_RGBA, GL_RGB, GL_RED};
        const int f = int(format_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, kInternal[f], width_, height_, 0, kFormat[f],
                     GL_UNSIGNED_BYTE, pixels_.data());
        dirty_ = false;
        mipsMade_ = false;
    }
    if (mipmaps && !mipsMade_) {
        glGenerateMipmap(GL_TEXTURE_2D);
        mipsMade_ = true;
    }
    // Cheap enough to set on every bind, and keeps the public fields simple to change.
    const bool point = filterMode == FilterMode::Point;
    glTexParameteri(
        GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
        point ? GL_NEAREST : (mipsMade_ && mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture_;
}

}  // namespace engine
