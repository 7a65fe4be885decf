/*
 * Binds a material's shader with its uniforms and textures, and runs full-screen passes or plain
 * copies from one render texture to another. The material Blit prepares the target and fixed
 * state, then calls UseMaterial and DrawFullScreen; the latter draws with whatever program,
 * framebuffer and viewport are bound, so it must come last. The triangle, the white texture and
 * the draw counter are shared, the first two built on first use. Apart from the counter functions,
 * calls need a current GL context.
 */
#include "engine/render/Graphics.h"

#include <epoxy/gl.h>

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

struct Shared {
    GLuint vao = 0, vbo = 0;
    std::unique_ptr<Texture> white;
    int drawCalls = 0;
};

Shared& shared() {
    static Shared s;
    return s;
}

Texture& White() {
    Shared& s = shared();
    if (!s.white) {
        s.white = std::make_unique<Texture>(1, 1);
        const std::uint8_t px[4] = {255, 255, 255, 255};
        s.white->SetPixels(px, 4);
        s.white->mipmaps = false;
    }
    return *s.white;
}

}  // namespace

ShaderProgram& Graphics::UseMaterial(const Material& m,
                                     const std::vector<std::string>& extraKeywords) {
    // The material's keywords come first, then the extras; the joined list selects the shader
    // variant, and duplicates are not removed here.
    std::vector<std::string> keywords(m.keywords().begin(), m.keywords().end());
    keywords.insert(keywords.end(), extraKeywords.begin(), extraKeywords.end());
    ShaderProgram& p = Shaders::Get(m.shader(), keywords);
    glUseProgram(p.id());
    for (const ShaderProgram::Param& param : p.params) {
        switch (param.type) {
            case ShaderProgram::ParamType::Float:
                glUniform1f(param.location, m.GetFloat(param.name, 0));
                break;
            case ShaderProgram::ParamType::Vec4: {
                // This break leaves the switch, not the loop. Writing the vector here could
                // overwrite the size set by the sampler case, depending on the order of params.
                if (param.name.ends_with("_TexelSize")) break;  // set with its texture
                // Unset vectors read as white: most are colours, and white keeps the rest.
                const Vec4 v = m.GetVector(param.name, {1, 1, 1, 1});
                glUniform4f(param.location, v.x, v.y, v.z, v.w);
                break;
            }
            case ShaderProgram::ParamType::Sampler2D: {
                const int unit = p.SamplerUnit(param.name);
                // glBindTexture acts on the active unit, so the unit must be selected before the
                // bind below.
                glActiveTexture(GL_TEXTURE0 + unit);
                GLuint tex = 0;
                int w = 1, h = 1;
                auto it = m.textures().find(param.name);
                // A render target wins over a texture when an entry has both; an entry with
                // neither falls through to white, as a missing one does.
                if (it != m.textures().end() && it->second.target) {
                    tex = it->second.target->colorTexture();
                    w = it->second.target->width();
                    h = it->second.target->height();
                } else if (it != m.textures().end() && it->second.texture) {
                    tex = it->second.texture->glTexture();
                    w = it->second.texture->width();
                    h = it->second.texture->height();
                } else {
                    tex = White().glTexture();
                }
                glBindTexture(GL_TEXTURE_2D, tex);
                glUniform1i(param.location, unit);
                const int texel = p.Uniform(param.name + "_TexelSize");
                // A 256x128 texture gives (1/256, 1/128, 256, 128); the white fallback keeps w = h
                // = 1 and gives all ones. A negative location means the program has no such
                // uniform.
                if (texel >= 0) glUniform4f(texel, 1.0f / w, 1.0f / h, float(w), float(h));
                break;
            }
            case ShaderProgram::ParamType::Other:
                break;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    return p;
}

void Graphics::DrawFullScreen() {
    Shared& s = shared();
    if (!s.vao) {
        // One oversized triangle covers the viewport without a diagonal seam.
        const float verts[] = {-1, -1, 3, -1, -1, 3};
        // The corners (-1,-1), (3,-1) and (-1,3) put the long edge through (1,1), so the whole
        // clip square is inside. The vertex array remembers the buffer and layout, so later calls
        // only bind it.
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.vbo);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof verts, verts, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    glBindVertexArray(s.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDrawCall();
}

void Graphics::Blit(RenderTexture& src, RenderTexture& dst, Material& m) {
    if (dst.width() <= 0 || dst.height() <= 0) return;  // the no-window render step's images
    // This changes the caller's material, and the setting is not undone after the draw.
    m.SetTexture("_MainTex", &src);
    // Texel for pixel, bilinear filtering reads what the nearest texel holds; a shader that
    // asks for the texel size may read between texels, and keeps it.
    if (!src.wrapsFramebuffer()) {
        // The same shader and keywords as UseMaterial(m) below, so the uniform is looked up in the
        // program that will draw.
        ShaderProgram& p = Shaders::Get(
            m.shader(), std::vector<std::string>(m.keywords().begin(), m.keywords().end()));
        // Set on each such blit, so an earlier choice does not linger: 1920x1080 to 1920x1080 may
        // use nearest, to 960x540 it does not.
        src.SetNearestSampling(src.width() == dst.width() && src.height() == dst.height() &&
                               p.Uniform("_MainTex_TexelSize") < 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, dst.framebuffer());
    glViewport(0, 0, dst.width(), dst.height());
    // These states stay set on return. A later pass needing depth must turn depth writes back on,
    // even for glClear to clear the depth buffer.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    UseMaterial(m);
    DrawFullScreen();
    dst.setWritten(true);
}

void Graphics::Blit(RenderTexture& src, RenderTexture& dst) {
    if (dst.width() <= 0 || dst.height() <= 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.framebuffer());
    // Equal sizes copy pixel for pixel; otherwise the image is scaled with linear filtering, which
    // GL permits here because only colour is copied.
    const bool same = src.width() == dst.width() && src.height() == dst.height();
    glBlitFramebuffer(0, 0, src.width(), src.height(), 0, 0, dst.width(), dst.height(),
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    // Binds dst for both reading and drawing, so src does not remain the read framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, dst.framebuffer());
    dst.setWritten(true);
}

void Graphics::ReleaseShared() {
    Shared& s = shared();
    if (s.vao) glDeleteVertexArrays(1, &s.vao);
    if (s.vbo) glDeleteBuffers(1, &s.vbo);
    // Zeroed names and the empty pointer make the next use build these again; the draw count is
    // kept.
    s.vao = s.vbo = 0;
    s.white.reset();
}

int Graphics::drawCallCount() {
    return shared().drawCalls;
}

void Graphics::ResetDrawCalls() {
    shared().drawCalls = 0;
}

void Graphics::CountDrawCall() {
    // DrawFullScreen counts itself here, while the copying Blit issues no draw and adds nothing.
    ++shared().drawCalls;
}

}  // namespace engine
