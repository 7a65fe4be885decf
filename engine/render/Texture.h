#pragma once
// A texture in memory, uploaded to GL on first use. Images are decoded from PNG or JPEG
// bytes; the size in the header is checked against the cap before any pixel is decoded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { RGBA8, RGB8, R8 };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    static constexpr int kMaxSize = 4096;  // per side

    // The largest side this machine takes: kMaxSize, or less where the current GL context's
    // GL_MAX_TEXTURE_SIZE is smaller. kMaxSize when no context is current.
    static int MaxSize();

    // Throws std::invalid_argument for a size of zero or above kMaxSize.
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes a PNG or JPEG to RGBA8. Throws std::runtime_error (what() names `label`) for
    // bytes that are no image, and for an image above kMaxSize before decoding it.
    static std::shared_ptr<Texture> FromImage(const std::uint8_t* bytes, std::size_t size,
                                              const std::string& label = "image");
    static std::shared_ptr<Texture> FromFile(const std::string& path);

    // Why `bytes` are no image a texture takes, or empty when they are one: a PNG or JPEG by
    // its signature, at most kMaxSize a side by its header, and not cut short. Decodes nothing.
    static std::string ImageProblem(const std::uint8_t* bytes, std::size_t size);
    // Replaces this texture's size and pixels with the image (RGBA8). Returns why the bytes
    // were refused, the texture then unchanged; empty on success.
    std::string LoadImage(const std::uint8_t* bytes, std::size_t size);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const;

    // Rows top first; `size` must be width * height * bytesPerPixel.
    void SetPixels(const std::uint8_t* data, std::size_t size);
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    bool mipmaps = true;

    // The GL texture, uploaded (again) when the pixels or settings changed; needs a context.
    unsigned glTexture();

private:
    int width_, height_;
    TextureFormat format_;
    std::vector<std::uint8_t> pixels_;
    unsigned texture_ = 0;
    bool dirty_ = true;
    bool mipsMade_ = false;
};

}  // namespace engine
