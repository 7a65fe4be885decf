#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

glm::vec3 G(Vec3 v) {
    return {v.x, v.y, v.z};
}
glm::quat G(Quat q) {
    return {q.w, q.x, q.y, q.z};
}

glm::mat4 ModelMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1), G(t.position())) * glm::mat4_cast(G(t.rotation())) *
           glm::scale(glm::mat4(1), G(t.lossyScale()));
}

// World to eye space for something at `pos` looking along its +Z: the engine's frame looks
// down +Z, GL's eye space down -Z, hence the flip.
glm::mat4 ViewMatrix(glm::vec3 pos, glm::quat rot) {
    const glm::mat4 camToWorld = glm::translate(glm::mat4(1), pos) * glm::mat4_cast(rot);
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(camToWorld);
}

// Meshes wind counter-clockwise about their outward normals; whether that is
// counter-clockwise on screen depends on the handedness of the whole transform.
void SetFrontFace(const glm::mat4& viewProj) {
    glFrontFace(glm::determinant(glm::mat3(viewProj)) < 0 ? GL_CCW : GL_CW);
}

struct Item {
    MeshRenderer* renderer;
    Mesh* mesh;
    int submesh;
    Material* material;
    ShaderProgram* program;
    glm::mat4 model;
    glm::mat3 normal;
    bool cast;
    std::vector<std::string> extra;  // keywords the renderer adds to the material's
    glm::vec3 lo, hi;                // world bounds
};

// A highlight this weak is not worth a power and a normalise per pixel and light.
constexpr float kNegligibleSpecular = 0.05f;

// Cheaper variants of Standard where they draw the same: no lookup of the white texture
// an untextured material samples, no highlight where it is negligible, and the point-light
// loop of a fixed length.
void AddCheapKeywords(const Material& m, std::size_t pointLights, std::vector<std::string>& extra) {
    if (m.shader() != "Standard") return;
    static const char* const kPointLights[] = {"POINT_LIGHTS_0", "POINT_LIGHTS_1", "POINT_LIGHTS_2",
                                               "POINT_LIGHTS_3", "POINT_LIGHTS_4"};
    extra.push_back(kPointLights[std::min<std::size_t>(pointLights, 4)]);
    const auto tex = m.textures().find("_MainTex");
    if (tex == m.textures().end() || (!tex->second.texture && !tex->second.target))
        extra.push_back("_UNTEXTURED");
    if (std::abs(m.GetFloat("_Specular", 0)) <= kNegligibleSpecular)
        extra.push_back("_NO_SPECULAR");
}

// The queue first; opaque queues nearest first by the far end of the bounds, so a large
// receiver (the ground under a car) comes after what stands on it and its hidden pixels
// fail the depth test; queues past the opaque range farthest first by the centre.
constexpr int kLastOpaqueQueue = 2500;

float FarDepth(const glm::mat4& view, glm::vec3 lo, glm::vec3 hi) {
    const glm::vec3 fwd(-view[0][2], -view[1][2], -view[2][2]);  // depth = dot(fwd, p) + d
    const glm::vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    return glm::dot(fwd, c) - view[3][2] + glm::dot(glm::abs(fwd), e);
}

// Whether world bounds lie wholly outside one plane of the view volume (then nothing of them
// can show; the rasteriser would still transform every vertex to find that out).
bool OutsideView(const glm::mat4& viewProj, glm::vec3 lo, glm::vec3 hi) {
    const glm::mat4 m = glm::transpose(viewProj);
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                                 m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        const glm::vec3 far(n.x >= 0 ? hi.x : lo.x, n.y >= 0 ? hi.y : lo.y, n.z >= 0 ? hi.z : lo.z);
        if (glm::dot(n, far) + p.w < 0) return true;
    }
    return false;
}

float CentreDepth(const glm::mat4& view, glm::vec3 lo, glm::vec3 hi) {
    const glm::vec3 fwd(-view[0][2], -view[1][2], -view[2][2]);
    return glm::dot(fwd, (lo + hi) * 0.5f) - view[3][2];
}

struct UIVertex {
    float x, y, u, v, r, g, b, a;
};

struct Batch {
    Texture* texture;
    int first, count;
};

// What a frame draws, gathered once from the world and drawn by each camera.
struct Gathered {
    QualityLevel quality;
    std::vector<Camera*> cameras;  // by depth
    Light* sun = nullptr;
    Light* shadowSun = nullptr;
    std::vector<Light*> points;  // at most four
    ShadowQuality shadows = ShadowQuality::None;
    const char* shadowKeyword = nullptr;
    // Sorted so that programs and materials change as rarely as possible.
    std::vector<Item> items;
    glm::vec3 sceneMin{1e30f}, sceneMax{-1e30f};  // of the shadow casters
    float aspectOut = 1;
    int sw = 1, sh = 1, samples = 0;  // the scene target
};

// One camera's view of the frame.
struct CameraView {
    Camera* cam = nullptr;
    glm::vec3 camPos{0};
    glm::mat4 view{1}, proj{1}, viewProj{1};
    float nearP = 0, farP = 0;
    glm::mat4 shadowMatrix{1};
    float texelWorld = 0;
};

CameraView ViewOf(Camera& cam, const Gathered& g);

}  // namespace

struct Renderer::Impl {
    // Frame and scene are alike (both with depth) so a finished scene can become the frame.
    RenderTexture frame{1, 1, true};
    RenderTexture scene{1, 1, true};
    RenderTexture post{1, 1};
    // Multisampled target, resolved into `scene`.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int msaaW = 0, msaaH = 0, msaaSamples = 0;
    // Shadow map.
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // 2D.
    std::vector<UIVertex> quads;
    std::vector<Batch> batches;
    GLuint uiVao = 0, uiVbo = 0;
    std::unique_ptr<Texture> white;
    // Fallbacks and errors.
    Material errorMaterial{"Unlit"};
    std::shared_ptr<Material> blit;
    std::set<std::string> logged;
    RenderTexture output{1, 1};  // wraps the output framebuffer for a camera's last effect
    std::vector<const Item*> order;
    std::vector<float> orderKey;                 // by item, for `order`
    std::vector<const MeshRenderer*> drawOrder;  // of the last camera, for checks
    int passStamp = 0;
    int maxSamples = 0;
    bool software = false;
    std::string rendererName;
    // This frame: whether it ends in the output (else in `frame`, copied out at the end), and
    // whether the output can take the 3D passes (its size, with depth, no MSAA, full scale).
    bool toOutput = false, draw3DInOutput = false;
    GLuint outFbo = 0;
    bool ready = false;

    void LogOnce(const std::string& line) {
        if (logged.insert(line).second) Log("renderer: " + line);
    }
    void EnsureMsaa(int w, int h, int samples);
    void EnsureShadowMap(int size);
    void Release();

    // The passes of a frame, in order.
    void ClearFrame(int width, int height);
    Gathered Gather(World& world, int width, int height, bool multisampleOnSoftware);
    void ShadowPass(const Gathered& g, CameraView& v);
    // Into the output itself when it can take the 3D passes and the camera has no image
    // effects, else into the scene target (multisampled when asked).
    void ScenePass(const Gathered& g, const CameraView& v, Vec4 ambientSky, Vec4 ambientGround,
                   Material* skyMaterial);
    void SkyPass(const CameraView& v, Material* skyMaterial);
    void PostRenderChain(const Gathered& g, const CameraView& v);
    bool SkyBuilds(Material* skyMaterial);
};

void Renderer::Impl::EnsureMsaa(int w, int h, int samples) {
    if (msaaFbo && w == msaaW && h == msaaH && samples == msaaSamples) return;
    if (!msaaFbo) {
        glGenFramebuffers(1, &msaaFbo);
        glGenRenderbuffers(1, &msaaColor);
        glGenRenderbuffers(1, &msaaDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    msaaW = w;
    msaaH = h;
    msaaSamples = samples;
}

void Renderer::Impl::EnsureShadowMap(int size) {
    if (shadowFbo && size == shadowSize) return;
    if (!shadowFbo) {
        glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowTex);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize = size;
}

void Renderer::Impl::Release() {
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (uiVao) glDeleteVertexArrays(1, &uiVao);
    if (uiVbo) glDeleteBuffers(1, &uiVbo);
    msaaFbo = msaaColor = msaaDepth = shadowFbo = shadowTex = uiVao = uiVbo = 0;
    frame.Release();
    scene.Release();
    post.Release();
    output.Release();
    white.reset();
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    impl_->errorMaterial.SetColor("_Color", {1, 0, 1, 1});
}

Renderer::~Renderer() {
    if (impl_->ready) {
        impl_->Release();
        Graphics::ReleaseShared();
        Shaders::Clear();
    }
}

bool Renderer::Init(std::string* error) {
    auto fail = [&](const std::string& e) {
        if (error) *error = e;
        return false;
    };
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) return fail("no current GL context");
    const int v = epoxy_gl_version();
    if (epoxy_is_desktop_gl() ? v < 33 : v < 30)
        return fail(std::string("needs GL ES 3.0 or GL 3.3, have ") +
                    reinterpret_cast<const char*>(version));
    for (const char* s :
         {"Standard", "Unlit", "Sky", "Hidden/Blit", "Hidden/ShadowCaster", "Hidden/UI"})
        if (!Shaders::Exists(s)) return fail(std::string("shader ") + s + " not found");
    try {
        // Build the fixed programs now, so a broken install shows at start-up.
        Shaders::Get("Hidden/ShadowCaster", {});
        Shaders::Get("Hidden/UI", {});
        Shaders::Get("Hidden/Blit", {});
        if (!skyMaterial) skyMaterial = Materials::Find("Sky");
        impl_->blit = Materials::Find("Hidden/Blit");
        if (!impl_->blit) impl_->blit = std::make_shared<Material>("Hidden/Blit");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    glGetIntegerv(GL_MAX_SAMPLES, &impl_->maxSamples);
    if (const GLubyte* name = glGetString(GL_RENDERER))
        impl_->rendererName = reinterpret_cast<const char*>(name);
    software_ = impl_->software = IsSoftwareRasteriser(impl_->rendererName);
    impl_->white = std::make_unique<Texture>(1, 1);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    impl_->white->SetPixels(px, 4);
    impl_->white->mipmaps = false;
    impl_->ready = true;
    return true;
}

bool Renderer::IsSoftwareRasteriser(const std::string& glRenderer) {
    std::string r = glRenderer;
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

void Renderer::setOutput(unsigned fbo, int width, int height) {
    if (fbo != outputFbo_) outputDepth_ = -1;
    outputFbo_ = fbo;
    outputW_ = width;
    outputH_ = height;
}

void Renderer::Render(World& world, int width, int height) {
    Impl& m = *impl_;
    if (!m.ready || width <= 0 || height <= 0) return;
    Graphics::ResetDrawCalls();
    width_ = width;
    height_ = height;
    const Gathered g = m.Gather(world, width, height, multisampleOnSoftware);
    samples_ = g.samples;
    if (outputDepth_ < 0) {
        // The opaque pass needs a depth buffer wherever it draws.
        GLint bits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, outputFbo_);
        if (outputFbo_ == 0) {
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                                  GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        } else {
            GLint type = GL_NONE;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            bits = type != GL_NONE;
        }
        while (glGetError() != GL_NO_ERROR) {
        }
        outputDepth_ = bits > 0;
    }
    // A camera that draws over earlier ones starts from their image: that can come from the
    // output only where the output can take the 3D passes.
    const bool sized = outputW_ == width && outputH_ == height;
    m.outFbo = outputFbo_;
    m.draw3DInOutput =
        sized && outputDepth_ == 1 && g.samples <= 1 && g.sw == width && g.sh == height;
    bool overlay = false;
    for (const Camera* cam : g.cameras)
        overlay = overlay || cam->clearFlags == CameraClear::DepthOnly;
    m.toOutput = sized && (m.draw3DInOutput || !overlay);
    drewToOutput_ = m.toOutput;
    const bool clear = g.cameras.empty() || g.cameras.front()->clearFlags == CameraClear::DepthOnly;
    m.frame.Resize(width, height);  // no GL objects until it is drawn into
    if (!drewToOutput_) {
        // Every camera that clears covers the whole frame: only a frame that starts from
        // nothing needs clearing.
        if (clear) m.ClearFrame(width, height);
    } else if (clear) {
        glBindFramebuffer(GL_FRAMEBUFFER, outputFbo_);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (Camera* cam : g.cameras) {
        CameraView v = ViewOf(*cam, g);
        m.ShadowPass(g, v);
        m.ScenePass(g, v, ambientSky, ambientGround, skyMaterial.get());
        m.SkyPass(v, skyMaterial.get());
        m.PostRenderChain(g, v);
    }
    Flush2D();  // the UI over it all, then the frame to the output
    drawCalls_ = Graphics::drawCallCount();
}

void Renderer::Impl::ClearFrame(int width, int height) {
    frame.Resize(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer());
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

Gathered Renderer::Impl::Gather(World& world, int width, int height, bool multisampleOnSoftware) {
    Gathered g;
    g.quality = QualitySettings::current();
    std::vector<MeshRenderer*> renderers;
    for (const auto& o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* cam = dynamic_cast<Camera*>(c.get()))
                g.cameras.push_back(cam);
            else if (auto* r = dynamic_cast<MeshRenderer*>(c.get()))
                renderers.push_back(r);
            else if (auto* l = dynamic_cast<Light*>(c.get())) {
                if (l->type == LightType::Point) {
                    if (g.points.size() < 4) g.points.push_back(l);
                } else {
                    if (!g.sun) g.sun = l;
                    if (!g.shadowSun && l->shadows != LightShadows::None) g.shadowSun = l;
                }
            }
        }
    }
    if (g.shadowSun) g.sun = g.shadowSun;  // the shadowed sun is the one that lights
    std::stable_sort(g.cameras.begin(), g.cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });

    // The light's shadow setting picks hard or soft; the quality can lower it or turn it off.
    if (g.shadowSun && g.quality.shadows != ShadowQuality::None)
        g.shadows =
            (g.shadowSun->shadows == LightShadows::Soft && g.quality.shadows == ShadowQuality::Soft)
                ? ShadowQuality::Soft
                : ShadowQuality::Hard;
    g.shadowKeyword = g.shadows == ShadowQuality::Soft   ? "SHADOWS_SOFT"
                      : g.shadows == ShadowQuality::Hard ? "SHADOWS_HARD"
                                                         : nullptr;

    // Draw items, and the bounds of what casts shadows.
    for (MeshRenderer* r : renderers) {
        std::shared_ptr<Mesh> mesh;
        try {
            mesh = r->currentMesh();
        } catch (const std::exception& e) {
            LogOnce(e.what());
        }
        if (!mesh || mesh->indices.empty()) continue;
        const glm::mat4 model = ModelMatrix(r->transform());
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        const Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
        glm::vec3 wlo(1e30f), whi(-1e30f);
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 p(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
            const glm::vec3 w = glm::vec3(model * glm::vec4(p, 1));
            wlo = glm::min(wlo, w);
            whi = glm::max(whi, w);
        }
        if (r->castShadows) {
            g.sceneMin = glm::min(g.sceneMin, wlo);
            g.sceneMax = glm::max(g.sceneMax, whi);
        }
        for (int s = 0; s < mesh->submeshCount(); ++s) {
            Material* mat = nullptr;
            try {
                mat = r->materialFor(s);
            } catch (const std::exception& e) {
                LogOnce(e.what());
            }
            if (!mat) mat = &errorMaterial;
            std::vector<std::string> extra;
            ShaderProgram* prog = nullptr;
            for (Material* candidate : {mat, &errorMaterial}) {
                try {
                    extra.clear();
                    if (g.shadowKeyword && r->receiveShadows) extra.push_back(g.shadowKeyword);
                    AddCheapKeywords(*candidate, g.points.size(), extra);
                    std::vector<std::string> kw(candidate->keywords().begin(),
                                                candidate->keywords().end());
                    kw.insert(kw.end(), extra.begin(), extra.end());
                    prog = &Shaders::Get(candidate->shader(), kw);
                    mat = candidate;
                    break;
                } catch (const std::exception& e) {
                    LogOnce(e.what());
                }
            }
            if (!prog) continue;
            g.items.push_back({r, mesh.get(), s, mat, prog, model, normal, r->castShadows,
                               std::move(extra), wlo, whi});
        }
        // Keep the mesh alive for the frame: the renderer holds it (primitive or custom).
    }
    std::stable_sort(g.items.begin(), g.items.end(), [](const Item& a, const Item& b) {
        if (a.material->renderQueue() != b.material->renderQueue())
            return a.material->renderQueue() < b.material->renderQueue();
        if (a.program != b.program) return a.program < b.program;
        return a.material < b.material;
    });

    g.aspectOut = float(width) / float(height);
    g.sw = std::max(1, int(std::lround(width * g.quality.renderScale)));
    g.sh = std::max(1, int(std::lround(height * g.quality.renderScale)));
    g.samples = std::min(g.quality.antiAliasing, maxSamples);
    if (g.samples > 1 && software && !multisampleOnSoftware) {
        LogOnce("software rasteriser (" + rendererName + "): multisampling off");
        g.samples = 0;
    }
    return g;
}

namespace {
CameraView ViewOf(Camera& cam, const Gathered& g) {
    CameraView v;
    v.cam = &cam;
    v.camPos = G(cam.transform().position());
    v.view = ViewMatrix(v.camPos, G(cam.transform().rotation()));
    v.nearP = std::max(cam.nearClipPlane, 0.001f);
    v.farP = std::max(cam.farClipPlane, v.nearP * 2);
    v.proj = glm::perspective(glm::radians(cam.fieldOfView), g.aspectOut, v.nearP, v.farP);
    v.viewProj = v.proj * v.view;
    return v;
}
}  // namespace

// A shadow map over the part of the view that shadows reach.
void Renderer::Impl::ShadowPass(const Gathered& g, CameraView& v) {
    if (!g.shadowKeyword) return;
    EnsureShadowMap(g.quality.shadowResolution);
    const glm::vec3 dir =
        glm::normalize(G(g.shadowSun->transform().rotation()) * glm::vec3(0, 0, 1));
    const float sliceFar = std::min(v.farP, g.quality.shadowDistance);
    const glm::mat4 slice =
        glm::perspective(glm::radians(v.cam->fieldOfView), g.aspectOut, v.nearP, sliceFar);
    const glm::mat4 inv = glm::inverse(slice * v.view);
    glm::vec3 corners[8], centre(0);
    for (int k = 0; k < 8; ++k) {
        glm::vec4 c = inv * glm::vec4(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1, 1);
        corners[k] = glm::vec3(c) / c.w;
        centre += corners[k] / 8.0f;
    }
    float radius = 0;
    for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);
    // Casters behind the slice (towards the light) still throw shadows into it.
    float behind = radius;
    if (g.sceneMin.x <= g.sceneMax.x)
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 p(k & 1 ? g.sceneMax.x : g.sceneMin.x,
                              k & 2 ? g.sceneMax.y : g.sceneMin.y,
                              k & 4 ? g.sceneMax.z : g.sceneMin.z);
            behind = std::max(behind, glm::dot(p - centre, -dir));
        }
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(centre - dir * (behind + 1.0f), centre, up);
    // Snap the centre to whole texels so shadow edges do not crawl as the camera moves.
    v.texelWorld = 2 * radius / float(g.quality.shadowResolution);
    glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
    const glm::vec2 snapped = glm::round(glm::vec2(origin) / v.texelWorld) * v.texelWorld;
    lightView = glm::translate(glm::mat4(1), glm::vec3(snapped - glm::vec2(origin), 0)) * lightView;
    const glm::mat4 lightProj =
        glm::ortho(-radius, radius, -radius, radius, 0.0f, behind + 1.0f + radius);
    const glm::mat4 lightVP = lightProj * lightView;
    const glm::mat4 bias =
        glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    v.shadowMatrix = bias * lightVP;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Back faces into the map: lit faces then never shadow themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    SetFrontFace(lightVP);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    ShaderProgram& caster = Shaders::Get("Hidden/ShadowCaster", {});
    glUseProgram(caster.id());
    glUniformMatrix4fv(caster.Uniform("u_MatrixVP"), 1, GL_FALSE, glm::value_ptr(lightVP));
    const int modelLoc = caster.Uniform("u_ObjectToWorld");
    for (const Item& it : g.items) {
        if (!it.cast) continue;
        it.mesh->Bind();
        const Mesh::Submesh sub = it.mesh->submesh(it.submesh);
        glUniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(it.model));
        glDrawElements(GL_TRIANGLES, GLsizei(sub.count), GL_UNSIGNED_INT,
                       (void*)(std::uintptr_t(sub.first) * sizeof(std::uint32_t)));
        Graphics::CountDrawCall();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    const GLint filter = g.shadows == ShadowQuality::Soft ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// The scene target (multisampled when asked, resolved into `scene`), cleared or started from
// what the earlier cameras drew, then the opaque pass.
bool HasImageEffects(Camera& cam) {
    for (const auto& c : cam.object().components())
        if (c->rendersImage() && c->isActiveAndEnabled()) return true;
    return false;
}

bool Renderer::Impl::SkyBuilds(Material* skyMaterial) {
    if (!skyMaterial) return false;
    try {
        Shaders::Get(skyMaterial->shader(),
                     std::vector<std::string>(skyMaterial->keywords().begin(),
                                              skyMaterial->keywords().end()));
        return true;
    } catch (const std::exception& e) {
        LogOnce(e.what());
        return false;
    }
}

void Renderer::Impl::ScenePass(const Gathered& g, const CameraView& v, Vec4 ambientSky,
                               Vec4 ambientGround, Material* skyMaterial) {
    const bool intoOutput = draw3DInOutput && !HasImageEffects(*v.cam);
    GLuint target = outFbo;
    if (!intoOutput) {
        scene.Resize(g.sw, g.sh);
        post.Resize(g.sw, g.sh);
        target = scene.framebuffer();
        if (g.samples > 1) {
            EnsureMsaa(g.sw, g.sh, g.samples);
            target = msaaFbo;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, g.sw, g.sh);
    glDepthMask(GL_TRUE);
    if (v.cam->clearFlags == CameraClear::DepthOnly) {
        // Start from what the earlier cameras drew (already there when drawing the output).
        if (toOutput && !intoOutput) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, outFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
            glBlitFramebuffer(0, 0, g.sw, g.sh, 0, 0, g.sw, g.sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, target);
        } else if (!toOutput) {
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            blit->SetTexture("_MainTex", &frame);
            Graphics::UseMaterial(*blit);
            Graphics::DrawFullScreen();
        }
        glClear(GL_DEPTH_BUFFER_BIT);
    } else if (v.cam->clearFlags == CameraClear::Skybox && SkyBuilds(skyMaterial)) {
        // The sky covers every pixel the scene leaves: clearing colour would be wasted.
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        const Vec3 bg = v.cam->backgroundColor;
        glClearColor(bg.x, bg.y, bg.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Nearest first within opaque queues; the rest of the order is the gathered one.
    order.clear();
    for (const Item& it : g.items)
        if (!OutsideView(v.viewProj, it.lo, it.hi)) order.push_back(&it);
    std::vector<float>& key = orderKey;
    key.resize(g.items.size());
    for (std::size_t i = 0; i < g.items.size(); ++i) {
        const Item& it = g.items[i];
        key[i] = it.material->renderQueue() <= kLastOpaqueQueue
                     ? FarDepth(v.view, it.lo, it.hi)
                     : -CentreDepth(v.view, it.lo, it.hi);
    }
    const Item* first = g.items.data();
    std::stable_sort(order.begin(), order.end(), [&](const Item* a, const Item* b) {
        if (a->material->renderQueue() != b->material->renderQueue())
            return a->material->renderQueue() < b->material->renderQueue();
        return key[std::size_t(a - first)] < key[std::size_t(b - first)];
    });
    drawOrder.clear();
    for (const Item* it : order) drawOrder.push_back(it->renderer);

    // Opaque pass.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    SetFrontFace(v.viewProj);
    const int stamp = ++passStamp;
    const glm::vec3 lightDir =
        g.sun ? -glm::normalize(G(g.sun->transform().rotation()) * glm::vec3(0, 0, 1))
              : glm::vec3(0, 1, 0);
    const glm::vec3 lightColor = g.sun ? G(g.sun->color) * g.sun->intensity : glm::vec3(0);
    const Material* lastMaterial = nullptr;
    ShaderProgram* lastProgram = nullptr;
    for (const Item* item : order) {
        const Item& it = *item;
        if (it.program != lastProgram || it.material != lastMaterial) {
            Graphics::UseMaterial(*it.material, it.extra);
            lastProgram = it.program;
            lastMaterial = it.material;
            ShaderProgram& p = *it.program;
            if (p.frameStamp != stamp) {
                p.frameStamp = stamp;
                glUniformMatrix4fv(p.Uniform("u_MatrixVP"), 1, GL_FALSE,
                                   glm::value_ptr(v.viewProj));
                glUniform3fv(p.Uniform("u_CameraPos"), 1, glm::value_ptr(v.camPos));
                glUniform3fv(p.Uniform("u_LightDir"), 1, glm::value_ptr(lightDir));
                glUniform4f(p.Uniform("u_LightColor"), lightColor.x, lightColor.y, lightColor.z, 1);
                glUniform4f(p.Uniform("u_AmbientSky"), ambientSky.x, ambientSky.y, ambientSky.z, 1);
                glUniform4f(p.Uniform("u_AmbientGround"), ambientGround.x, ambientGround.y,
                            ambientGround.z, 1);
                glm::vec4 pos[4]{}, col[4]{};
                for (std::size_t i = 0; i < g.points.size(); ++i) {
                    pos[i] = glm::vec4(G(g.points[i]->transform().position()), g.points[i]->range);
                    col[i] = glm::vec4(G(g.points[i]->color) * g.points[i]->intensity, 1);
                }
                glUniform1i(p.Uniform("u_PointLightCount"), int(g.points.size()));
                glUniform4fv(p.Uniform("u_PointLightPos"), 4, glm::value_ptr(pos[0]));
                glUniform4fv(p.Uniform("u_PointLightColor"), 4, glm::value_ptr(col[0]));
            }
            // Sampler units are per program and material textures may have moved the
            // binding, so the shadow map is bound with every material change.
            if (const int loc = p.Uniform("u_ShadowMap"); loc >= 0) {
                const int unit = p.SamplerUnit("u_ShadowMap");
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, shadowTex);
                glActiveTexture(GL_TEXTURE0);
                glUniform1i(loc, unit);
                glUniformMatrix4fv(p.Uniform("u_ShadowMatrix"), 1, GL_FALSE,
                                   glm::value_ptr(v.shadowMatrix));
                glUniform4f(p.Uniform("u_ShadowParams"), g.shadowSun->shadowStrength,
                            1.0f / float(shadowSize), v.texelWorld * 1.5f, 0.0005f);
            }
        }
        it.mesh->Bind();
        const Mesh::Submesh sub = it.mesh->submesh(it.submesh);
        glUniformMatrix4fv(it.program->Uniform("u_ObjectToWorld"), 1, GL_FALSE,
                           glm::value_ptr(it.model));
        glUniformMatrix3fv(it.program->Uniform("u_NormalMatrix"), 1, GL_FALSE,
                           glm::value_ptr(it.normal));
        glDrawElements(GL_TRIANGLES, GLsizei(sub.count), GL_UNSIGNED_INT,
                       (void*)(std::uintptr_t(sub.first) * sizeof(std::uint32_t)));
        Graphics::CountDrawCall();
    }
}

// The sky where nothing was drawn.
void Renderer::Impl::SkyPass(const CameraView& v, Material* skyMaterial) {
    if (v.cam->clearFlags == CameraClear::Skybox && skyMaterial) {
        try {
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            ShaderProgram& p = Graphics::UseMaterial(*skyMaterial);
            const glm::mat4 rotOnly = v.proj * glm::mat4(glm::mat3(v.view));
            glUniformMatrix4fv(p.Uniform("u_InvViewProj"), 1, GL_FALSE,
                               glm::value_ptr(glm::inverse(rotOnly)));
            Graphics::DrawFullScreen();
            glDepthMask(GL_TRUE);
        } catch (const std::exception& e) {
            LogOnce(e.what());
        }
    }
}

// The multisampled target resolved, then the post-render components on the camera's object,
// and the result into the frame.
void Renderer::Impl::PostRenderChain(const Gathered& g, const CameraView& v) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const bool effects = HasImageEffects(*v.cam);
    if (draw3DInOutput && !effects) return;  // already in the output
    const bool fullSize = g.sw == frame.width() && g.sh == frame.height();

    if (g.samples > 1) {
        // Resolved straight into the output when nothing comes between.
        const bool resolveOut = toOutput && !effects && fullSize;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveOut ? outFbo : scene.framebuffer());
        glBlitFramebuffer(0, 0, g.sw, g.sh, 0, 0, g.sw, g.sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (resolveOut) return;
    }

    // Post-render chain: a component that fills its destination hands that on as the
    // next source; one that leaves it untouched passes its source through.
    RenderTexture* src = &scene;
    RenderTexture* dst = &post;
    const Component* last = nullptr;
    for (const auto& c : v.cam->object().components())
        if (c->rendersImage() && c->isActiveAndEnabled()) last = c.get();
    // The last effect writes the output itself, when its source is of the output's size (from
    // a scaled source, grading at the small size and then filtering up costs less CPU).
    const bool lastToOutput = toOutput && fullSize;
    if (lastToOutput) output.WrapFramebuffer(outFbo, frame.width(), frame.height());
    for (const auto& c : v.cam->object().components()) {
        if (!c->rendersImage() || !c->isActiveAndEnabled()) continue;
        if (lastToOutput && c.get() == last) dst = &output;
        dst->setWritten(false);
        try {
            World::Guard(c.get(), "OnRenderImage", [&] { c->OnRenderImage(*src, *dst); });
        } catch (const std::exception& e) {
            LogOnce(std::string(c->typeName()) + ".OnRenderImage: " + e.what());
        }
        if (dst->written()) std::swap(src, dst);
        if (dst == &output) dst = &post;
    }
    if (toOutput) {
        if (src != &output && fullSize) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, src->framebuffer());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outFbo);
            glBlitFramebuffer(0, 0, g.sw, g.sh, 0, 0, g.sw, g.sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else if (src != &output) {
            // Scaled up by a textured triangle: the rasteriser's filtered blit costs twice that.
            output.WrapFramebuffer(outFbo, frame.width(), frame.height());
            Graphics::Blit(*src, output, *blit);
        }
        output.Release();
        return;
    }
    // With no post-processing at full scale the scene image is the frame: trade the
    // targets instead of copying a screenful of pixels.
    if (src == &scene && scene.width() == frame.width() && scene.height() == frame.height())
        scene.Swap(frame);
    else
        Graphics::Blit(*src, frame);
}

void Renderer::DrawQuad2D(float x, float y, float w, float h, const float color[4], Texture* tex,
                          const float uv[4]) {
    Impl& m = *impl_;
    // Nothing would show: a transparent panel or an empty rectangle is not filled at all.
    if (!(color[3] > 0) || w == 0 || h == 0) return;
    const float u0 = uv ? uv[0] : 0, v0 = uv ? uv[1] : 0, u1 = uv ? uv[2] : 1, v1 = uv ? uv[3] : 1;
    const float r = color[0], g = color[1], b = color[2], a = color[3];
    const int first = int(m.quads.size());
    m.quads.insert(m.quads.end(), {{x, y, u0, v0, r, g, b, a},
                                   {x + w, y, u1, v0, r, g, b, a},
                                   {x + w, y + h, u1, v1, r, g, b, a},
                                   {x, y, u0, v0, r, g, b, a},
                                   {x + w, y + h, u1, v1, r, g, b, a},
                                   {x, y + h, u0, v1, r, g, b, a}});
    // Consecutive quads of one texture share a draw call.
    if (!m.batches.empty() && m.batches.back().texture == tex)
        m.batches.back().count += 6;
    else
        m.batches.push_back({tex, first, 6});
}

void Renderer::Flush2D() {
    Impl& m = *impl_;
    if (!m.ready || width_ <= 0) return;
    const GLuint target = drewToOutput_ ? outputFbo_ : m.frame.framebuffer();
    if (!m.quads.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width_, height_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (!m.uiVao) {
            glGenVertexArrays(1, &m.uiVao);
            glGenBuffers(1, &m.uiVbo);
            glBindVertexArray(m.uiVao);
            glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
            const auto stride = GLsizei(sizeof(UIVertex));
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UIVertex, x));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UIVertex, u));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UIVertex, r));
        }
        glBindVertexArray(m.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.quads.size() * sizeof(UIVertex)), m.quads.data(),
                     GL_STREAM_DRAW);
        ShaderProgram& p = Shaders::Get("Hidden/UI", {});
        glUseProgram(p.id());
        glUniform2f(p.Uniform("u_ScreenSize"), float(width_), float(height_));
        glUniform1i(p.Uniform("u_Texture"), 0);
        glActiveTexture(GL_TEXTURE0);
        for (const Batch& b : m.batches) {
            glBindTexture(GL_TEXTURE_2D, (b.texture ? b.texture : m.white.get())->glTexture());
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
            Graphics::CountDrawCall();
        }
        glDisable(GL_BLEND);
        m.quads.clear();
        m.batches.clear();
        drawCalls_ = Graphics::drawCallCount();
    }
    // The finished frame to the output.
    if (drewToOutput_) {
        glBindFramebuffer(GL_FRAMEBUFFER, outputFbo_);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outputFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, outputFbo_);
}

const std::vector<const MeshRenderer*>& Renderer::lastDrawOrder() const {
    return impl_->drawOrder;
}

bool Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
    Impl& m = *impl_;
    if (!m.ready || width_ <= 0) return false;
    w = width_;
    h = height_;
    rgba.resize(std::size_t(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drewToOutput_ ? outputFbo_ : m.frame.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, outputFbo_);
    // GL rows start at the bottom.
    const std::size_t row = std::size_t(w) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = rgba.data() + y * row;
        std::uint8_t* b = rgba.data() + (h - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    return true;
}

}  // namespace engine
