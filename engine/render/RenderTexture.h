#pragma once
// An image a camera renders into; post-render components read one and fill another.
// The GL objects (an RGBA8 colour texture, a depth buffer when asked) are made on first use,
// so one can be created, and sized, without a GL context (the no-window render step does).
namespace engine {

class RenderTexture {
public:
    RenderTexture(int width, int height, bool depth = false)
        : width_(width), height_(height), depth_(depth) {}
    virtual ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasDepth() const { return depth_; }
    // Drops the GL objects when the size changes; they are made again on next use.
    void Resize(int width, int height);

    // GL names; need a current context.
    unsigned colorTexture();
    unsigned framebuffer();
    void Release();  // frees the GL objects now
    // Trades GL objects and size with `other`: hands a finished image on without copying it.
    void Swap(RenderTexture& other);
    // Draws into a framebuffer it does not own (the window's), which cannot be sampled:
    // colorTexture() throws. The renderer hands it to the last pass of a camera's image chain.
    void WrapFramebuffer(unsigned fbo, int width, int height);
    bool wrapsFramebuffer() const { return wrapped_; }

    // Sampled by nearest texel instead of bilinear: the same image where a pass reads it at
    // its own size, and far cheaper on a CPU rasteriser. Off (bilinear) by default.
    void SetNearestSampling(bool nearest);
    bool nearestSampling() const { return nearest_; }

    // Set by whatever draws into it; the post chain uses it to see whether a component
    // filled its destination (one that did not passes its source on unchanged).
    bool written() const { return written_; }
    void setWritten(bool w) { written_ = w; }

private:
    void create();
    int width_, height_;
    bool depth_;
    bool written_ = false;
    bool wrapped_ = false;
    bool nearest_ = false;
    unsigned texture_ = 0, fbo_ = 0, depthBuffer_ = 0;
};

}  // namespace engine
