#pragma once
// Draws a world with GL: for each active camera (by depth) a shadow map for the first
// directional light with shadows, the opaque pass (nearest first), the sky, then the
// post-render chain on the camera's object; then the 2D quads of the UI. When the output's
// size is known and matches the frame, there is no multisampling and no render scale, the
// passes draw straight into the output (a camera with image effects draws into a target and
// its last effect writes the output); otherwise into a frame target copied out at the end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class World;
class Camera;
class Material;
class Texture;
class RenderTexture;
class MeshRenderer;

class Renderer {
public:
    Renderer();
    ~Renderer();  // frees GL objects: destroy while the context is still current
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL ES 3.0 (or desktop 3.3) context; false with a reason otherwise.
    bool Init(std::string* error);
    void Render(World& world, int width, int height);

    // The framebuffer the finished frame is copied to (0: the window's), size unknown.
    void setOutputFramebuffer(unsigned fbo) { setOutput(fbo, 0, 0); }
    // The output and its size in pixels, so frames of that size can be drawn into it directly.
    void setOutput(unsigned fbo, int width, int height);
    // Whether the last frame was drawn straight into the output.
    bool drewToOutput() const { return drewToOutput_; }

    // GL_RENDERER names a CPU rasteriser (llvmpipe, softpipe, swrast): multisampling there
    // costs a third of a frame, so it is off unless allowed.
    static bool IsSoftwareRasteriser(const std::string& glRenderer);
    bool softwareRasteriser() const { return software_; }
    bool multisampleOnSoftware = false;
    // Samples of the last frame's scene target (0 or 1: none).
    int samples() const { return samples_; }
    // The renderers of the last camera's scene pass in the order drawn (one per submesh).
    const std::vector<const MeshRenderer*>& lastDrawOrder() const;
    int width() const { return width_; }
    int height() const { return height_; }

    // Draw calls of the last frame (shadow, opaque, sky, post, 2D and the copy out).
    int drawCalls() const { return drawCalls_; }

    // The last frame as RGBA8, top row first.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& w, int& h);

    // A rectangle in framebuffer pixels (origin top-left), drawn over the 3D scene and the
    // post chain; uv is {u0, v0, u1, v1} of tex (default the whole texture, v down).
    // Quads queued before Render() are drawn by it; Flush2D() draws those queued after it.
    void DrawQuad2D(float x, float y, float w, float h, const float color[4],
                    Texture* tex = nullptr, const float uv[4] = nullptr);
    void Flush2D();

    // The environment: the sky behind Skybox cameras and the ambient light.
    std::shared_ptr<Material> skyMaterial;  // default: resource "Sky"
    Vec4 ambientSky{0.45f, 0.5f, 0.6f, 1};
    Vec4 ambientGround{0.2f, 0.18f, 0.16f, 1};

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    unsigned outputFbo_ = 0;
    int outputW_ = 0, outputH_ = 0;
    int outputDepth_ = -1;  // whether the output has a depth buffer; -1 not yet asked
    bool drewToOutput_ = false;
    bool software_ = false;
    int samples_ = 0;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
};

}  // namespace engine
