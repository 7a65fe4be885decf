#pragma once
// Full-screen passes for post-render components: draw a material over a whole target.
// An empty target (0 x 0, as the no-window render step hands out) draws nothing.
#include <string>
#include <vector>

namespace engine {

class Material;
class RenderTexture;
class ShaderProgram;

class Graphics {
public:
    // Draws `m` over all of dst with "_MainTex" set to src (and "_MainTex_TexelSize").
    // Throws std::runtime_error when the material's shader does not build.
    static void Blit(RenderTexture& src, RenderTexture& dst, Material& m);
    // A plain copy, scaled to dst's size.
    static void Blit(RenderTexture& src, RenderTexture& dst);

    // Binds the variant of m's shader for its keywords plus `extraKeywords` and sets m's
    // properties (textures on their units). Throws like Shaders::Get.
    static ShaderProgram& UseMaterial(const Material& m,
                                      const std::vector<std::string>& extraKeywords = {});
    // One triangle over the whole viewport (the vertex shader gets clip-space a_Position).
    static void DrawFullScreen();
    // Frees the shared GL objects (call while the context is current).
    static void ReleaseShared();

    // Draw calls since the last reset; the renderer resets it each frame.
    static int drawCallCount();
    static void ResetDrawCalls();
    static void CountDrawCall();
};

}  // namespace engine
