#pragma once
// An image a camera renders into; post-render components read one and fill another.
namespace engine {

class RenderTexture {
public:
    RenderTexture(int width, int height) : width_(width), height_(height) {}
    virtual ~RenderTexture() = default;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
};

}  // namespace engine
