/*
 * Draws small scenes through the renderer, reads the pixels back and compares them with fixed
 * colours or with a second frame drawn another way. The RenderTest fixture gives each test a
 * renderer and a world; its Add helpers fill the world and Frame turns it into RGBA bytes that At
 * looks up. Further tests check textures, material files, shader errors and quality levels, mostly
 * without a GL context. Search paths, quality levels and the developer log are static and outlive
 * a test, so fixtures and tests set what they rely on, and several put the shipped folders back.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OrbitCamera.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "tests/render/GLContext.h"

using namespace engine;

namespace {

// The size of each Frame, and also the size of the window that EnsureGLContext makes. The test
// that draws straight into framebuffer 0 needs the two to agree.
constexpr int kW = 128, kH = 96;

// Colour only: At drops the alpha byte. The fields are int so that sums such as 3 * p.g do not
// wrap.
struct Pixel {
    int r, g, b;
};

// One exact quality level, so pixel checks do not depend on the shipped presets.
void UseTestQuality(ShadowQuality shadows) {
    // The level itself asks for Soft and the override below replaces it. Picking a level resets
    // the override, as LevelsSwitchShadowSettings checks, so the override is set last.
    QualitySettings::LoadFromJson(R"({"levels": [{"name": "Test", "renderScale": 1,
        "shadowResolution": 1024, "shadows": "Soft", "antiAliasing": 0}]})",
                                  "test quality");
    QualitySettings::SetShadows(shadows);
}

// An image effect whose result is easy to predict: each channel v becomes 255 - v, so one pass
// gives the negative and a second restores the image. The material is dereferenced unchecked, so
// the material search path must already reach the shipped resources.
class Inverter : public Component {
public:
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override {
        Graphics::Blit(src, dst, *Materials::Find("Hidden/Invert"));
    }
};

class Bystander : public Component {};  // does not override OnRenderImage

// Order matters here: the context comes first because the renderer needs it, then the search paths
// and quality, then the renderer, then the world that the helpers fill.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A skip in SetUp also keeps the test body from running, but TearDown still runs. Both
        // pointers are null then, and resetting them does nothing.
        if (!test::EnsureGLContext(&error)) GTEST_SKIP() << error;
        const std::string assets = std::string(SLAMMED_SOURCE_DIR) + "/assets";
        Shaders::SetSearchPaths({assets + "/shaders"});
        Materials::SetSearchPaths({assets + "/resources"});
        UseTestQuality(ShadowQuality::Soft);
        renderer = std::make_unique<Renderer>();
        // A fatal failure here returns before the world exists; gtest then leaves the test body
        // out, so no test meets a null world.
        ASSERT_TRUE(renderer->Init(&error)) << error;
        world = std::make_unique<World>();
    }
    // Undoes SetUp in reverse, so no component outlives the renderer that drew it.
    void TearDown() override {
        world.reset();
        renderer.reset();
    }

    // For tests that loop over cases. A plain assignment would build the second world before
    // destroying the first, hence the reset. References that the Add helpers returned for the old
    // world dangle afterwards.
    void NewWorld() {
        world.reset();  // one world at a time
        world = std::make_unique<World>();
    }
    // Names the object "Camera", which is how tests find it again with FindObject. With the
    // default clear flags the background is pure blue, the value 255 that tests look for where
    // nothing was drawn.
    Camera& AddCamera(Vec3 pos, Vec3 euler, CameraClear clear = CameraClear::SolidColor) {
        Object& o = world->CreateObject("Camera");
        o.transform().setPosition(pos);
        o.transform().setLocalEulerAngles(euler);
        Camera& c = o.AddComponent<Camera>();
        c.clearFlags = clear;
        c.backgroundColor = {0, 0, 1};
        return c;
    }
    // Leaves the light's type at its default, while the lamp tests set Point themselves. Shadows
    // are off unless asked for, so most scenes have no shadow to account for. The first angle is
    // the pitch: 60 points steeply down and towards +Z.
    Light& AddSun(Vec3 euler, LightShadows shadows = LightShadows::None) {
        Object& o = world->CreateObject("Sun");
        o.transform().setLocalEulerAngles(euler);
        Light& l = o.AddComponent<Light>();
        l.shadows = shadows;
        return l;
    }
    // The object takes the mesh's name, so two boxes share one. Calling material() gives this
    // renderer its own copy, so the colour set here does not reach other renderers.
    MeshRenderer& AddMesh(const std::string& mesh, Vec3 pos, Vec3 size, Vec4 color) {
        Object& o = world->CreateObject(mesh);
        o.transform().setPosition(pos);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.size = size;
        r.material().SetColor("_Color", color);
        return r;
    }
    // A camera 5 m in front of the origin looking at it, lit from behind the camera.
    void FrontScene() {
        AddCamera({0, 0, -5}, {0, 0, 0});
        AddSun({20, 10, 0});
    }
    // Renders the current world, then returns tightly packed RGBA, four bytes a pixel with the top
    // row first. The checks are not fatal: a failure is recorded and the pixels still go back to
    // the caller. The glGetError check also reports an error left by GL calls the test made itself
    // before this frame.
    std::vector<std::uint8_t> Frame() {
        renderer->Render(*world, kW, kH);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->ReadPixels(px, w, h));
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return px;
    }
    // For example (x 1, y 2) starts at byte (2 * 128 + 1) * 4 = 1028. The coordinates are not
    // checked, so they must lie within kW by kH.
    static Pixel At(const std::vector<std::uint8_t>& px, int x, int y) {
        const std::uint8_t* p = &px[(std::size_t(y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Tests the hue and not an exact shade, since lighting changes the brightness. (150, 40, 40)
    // passes; (150, 50, 0) does not, because 150 must be strictly more than three times 50.
    static bool IsRed(Pixel p) { return p.r > 100 && p.r > 3 * p.g && p.r > 3 * p.b; }

    // Members are destroyed in reverse order, so with the renderer declared first the world would
    // go before it even without TearDown.
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<World> world;
};

TEST_F(RenderTest, LitBoxInFrontOfCameraOverBackground) {
    FrontScene();
    AddMesh("box", {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    const auto px = Frame();
    EXPECT_TRUE(IsRed(At(px, kW / 2, kH / 2)));
    // The corners, one pixel in, must be exactly the clear colour: light or shading must not touch
    // the background.
    for (auto [x, y] : {std::pair{1, 1}, {kW - 2, 1}, {1, kH - 2}, {kW - 2, kH - 2}}) {
        const Pixel p = At(px, x, y);
        EXPECT_TRUE(p.r == 0 && p.g == 0 && p.b == 255) << x << "," << y;
    }
    // Counts the increase and not the total, so the check does not depend on what else the
    // renderer draws. The new box is 8 m ahead and 2 m aside, inside the view; outside it would be
    // culled and add no call.
    const int calls = renderer->drawCalls();
    AddMesh("box", {2, 0, 3}, {1, 1, 1}, {0, 1, 0, 1});
    Frame();
    EXPECT_EQ(renderer->drawCalls(), calls + 1) << "one draw call per renderer";
}

// Where a box lands on screen: catches a mirrored view or rows read bottom first.
TEST_F(RenderTest, ImageIsOrientedLikeTheWorld) {
    struct Case {
        Vec3 pos;
        int x, y;    // where it must show
        int ox, oy;  // the mirrored place, which must stay background
    };
    // In pixels, a box at +X must show at (96, 48) with (32, 48) still blue, and a box at +Y at
    // (64, 24) with (64, 72) still blue. Each case moves along one axis, so a failure tells which
    // one is flipped.
    for (const Case& c : {Case{{1.5f, 0, 0}, kW * 3 / 4, kH / 2, kW / 4, kH / 2},
                          Case{{0, 1.1f, 0}, kW / 2, kH / 4, kW / 2, kH * 3 / 4}}) {
        NewWorld();
        FrontScene();
        AddMesh("box", c.pos, {0.8f, 0.8f, 0.8f}, {1, 0, 0, 1});
        const auto px = Frame();
        const Pixel p = At(px, c.x, c.y);
        EXPECT_TRUE(IsRed(p)) << c.pos.x << "," << c.pos.y << ": " << p.r << " " << p.g << " "
                              << p.b;
        EXPECT_EQ(At(px, c.ox, c.oy).b, 255) << c.pos.x << "," << c.pos.y;
    }
}

TEST_F(RenderTest, SkyGradientFillsEmptyPixels) {
    AddCamera({0, 1, 0}, {0, 0, 0}, CameraClear::Skybox);
    const auto px = Frame();
    // Row 0 is the top of the image. The camera looks level, so the horizon lies at the middle
    // row, 48, and the check below samples row 46, just above it.
    const Pixel top = At(px, kW / 2, 0), bottom = At(px, kW / 2, kH - 1);
    EXPECT_GT(top.b, top.r) << "blue sky above";
    EXPECT_NE(top.b, bottom.b);
    EXPECT_GT(At(px, kW / 2, kH / 2 - 2).r, top.r) << "a pale horizon";
}

TEST_F(RenderTest, EveryShippedQualityLevelRenders) {
    QualitySettings::Load(std::string(SLAMMED_SOURCE_DIR) + "/assets/resources/quality.json");
    FrontScene();
    // The sun from FrontScene casts no shadow, so a second one is added for the levels that have
    // shadows to draw them.
    AddSun({60, 0, 0}, LightShadows::Soft);
    AddMesh("box", {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    // One renderer goes through all the levels in turn, so this also covers changing the shadow
    // and scale settings between frames, and not just starting with them.
    for (int i = 0; i < int(QualitySettings::Names().size()); ++i) {
        QualitySettings::SetQualityLevel(i);
        const auto px = Frame();
        EXPECT_TRUE(IsRed(At(px, kW / 2, kH / 2))) << QualitySettings::Names()[i];
    }
}

// Only components with their own OnRenderImage are image effects: an orbit camera or any
// other component on a camera keeps its frame on the direct path, with no target or copy.
TEST_F(RenderTest, OnlyComponentsThatRenderImagesArePostRenderSteps) {
    FrontScene();
    // No frame is drawn here: the test asks each component directly whether it counts as an image
    // effect.
    Object& cam = *world->FindObject("Camera");
    EXPECT_TRUE(cam.AddComponent<Inverter>().rendersImage());
    EXPECT_FALSE(cam.AddComponent<Bystander>().rendersImage());
    EXPECT_FALSE(cam.AddComponent<OrbitCamera>().rendersImage());
    EXPECT_FALSE(cam.GetComponent<Camera>()->rendersImage());
}

TEST_F(RenderTest, PostRenderChainInvertsTheImage) {
    FrontScene();
    AddMesh("box", {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    const auto plain = Frame();
    Object& cam = *world->FindObject("Camera");
    Inverter& inv = cam.AddComponent<Inverter>();
    cam.AddComponent<Bystander>();  // leaves its destination alone: must not blank the image
    const auto inverted = Frame();
    // Steps over whole pixels and compares three bytes of each, because alpha is not inverted. One
    // level of tolerance allows for rounding.
    for (std::size_t i = 0; i < plain.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(inverted[i + c], 255 - plain[i + c], 1) << "byte " << i + c;
    // Two in a row read each other's output: back to the plain image.
    cam.AddComponent<Inverter>();
    // Equality is exact because 255 - (255 - v) is v again. The bystander still sits between the
    // two inverters, so the second one must receive the first one's image past it.
    EXPECT_EQ(Frame(), plain);
    // Switches off the first inverter and leaves the second: a disabled effect must drop out of
    // the chain without ending it.
    inv.setEnabled(false);
    EXPECT_EQ(Frame(), inverted);
}

// A pass that reads its source at its own size samples the nearest texel (the same image,
// cheaper); one that scales it filters, and a source can go from one to the other.
TEST_F(RenderTest, FullScreenPassesFilterOnlyWhenTheyScale) {
    // The source is two texels wide; one target matches its size and the other is four times as
    // wide, so only the second copy scales.
    RenderTexture src(2, 1), same(2, 1), wide(8, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, src.framebuffer());
    // glClear ignores the viewport but respects the scissor box, so each clear below fills a
    // single texel: the left one red, the right one blue.
    glEnable(GL_SCISSOR_TEST);
    for (int x : {0, 1}) {
        glScissor(x, 0, 1, 1);
        glClearColor(x ? 0.f : 1.f, 0, x ? 1.f : 0.f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Left on, the scissor would clip the blits that follow to one pixel.
    glDisable(GL_SCISSOR_TEST);
    Material& blit = *Materials::Find("Hidden/Blit");
    // Reads the bottom row, the only one in these targets. It leaves the target's framebuffer
    // bound, so the test binds 0 again at its end.
    auto read = [](RenderTexture& t) {
        std::vector<std::uint8_t> px(std::size_t(t.width()) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer());
        glReadPixels(0, 0, t.width(), 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    // The second round starts with the filter that the wide copy left on the source, so it shows
    // that the exact copy switches it back to nearest.
    for (int round = 0; round < 2; ++round) {
        Graphics::Blit(src, same, blit);
        EXPECT_TRUE(src.nearestSampling());
        EXPECT_EQ(read(same), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
        Graphics::Blit(src, wide, blit);
        EXPECT_FALSE(src.nearestSampling());
        const auto px = read(wide);
        // Pixel 3 of 8 has its centre at 3.5 / 8 * 2 = 0.875 in the source, between texel centres
        // 0.5 and 1.5. That is 0.375 of the way to blue: about 159 red and 96 blue. Nearest
        // sampling would give 255 and 0 and fail the second check.
        EXPECT_GT(px[3 * 4], 100) << "blended between the two texels";
        EXPECT_GT(px[3 * 4 + 2], 30);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(RenderTest, KeywordSelectsShaderVariant) {
    FrontScene();
    MeshRenderer& box = AddMesh("box", {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    // Setting the colour alone must change nothing, since the keyword is what selects the variant
    // that reads it.
    box.material().SetColor("_EmissionColor", {0, 1, 0, 1});
    EXPECT_TRUE(IsRed(At(Frame(), kW / 2, kH / 2))) << "emission off without its keyword";
    box.material().EnableKeyword("_EMISSION");
    EXPECT_GT(At(Frame(), kW / 2, kH / 2).g, 200);
    // The variant is cached by its keyword set, whatever the order.
    EXPECT_EQ(&Shaders::Get("Standard", {"_EMISSION", "SHADOWS_HARD"}),
              &Shaders::Get("Standard", {"SHADOWS_HARD", "_EMISSION"}));
}

// Sun from above and behind, a box over a plane: its shadow falls on the ground at +Z.
TEST_F(RenderTest, ShadowsDarkenTheGroundOnlyWhenOn) {
    struct Case {
        LightShadows light;
        ShadowQuality quality;
        bool shadowed;
    };
    // A shadow needs both sides to agree, the light and the quality level. The last two cases
    // switch off one side each, and either must be enough to remove it.
    for (const Case& c : {Case{LightShadows::Hard, ShadowQuality::Hard, true},
                          Case{LightShadows::Soft, ShadowQuality::Soft, true},
                          Case{LightShadows::Hard, ShadowQuality::None, false},
                          Case{LightShadows::None, ShadowQuality::Soft, false}}) {
        NewWorld();
        // Set again for each case because the level is static and would otherwise carry over from
        // the case before.
        UseTestQuality(c.quality);
        AddCamera({0, 8, 0}, {90, 0, 0});  // straight down, +Z at the top of the image
        AddSun({60, 0, 0}, c.light);
        AddMesh("plane", {0, 0, 0}, {10, 1, 10}, {0.8f, 0.8f, 0.8f, 1});
        // With the sun at 60 degrees a point at height y throws its shadow y / tan 60, about 0.58
        // y, towards +Z. The box spans heights 1 to 2 and z -0.5 to 0.5, so its shadow covers z
        // 0.08 to 1.65. Seen from 8 m up, the box itself hides the ground only to about z 0.67, so
        // the shadow at 1.3 is in view.
        AddMesh("box", {0, 1.5f, 0}, {1, 1, 1}, {1, 0, 0, 1});
        const auto px = Frame();
        // Ground at z = +1.3 (in the shadow) and z = -1.3 (lit), mirrored about the centre.
        const int shadowRow = int(kH * 0.36f), litRow = kH - 1 - shadowRow;
        // The rows are int(96 * 0.36) = 34 and 95 - 34 = 61, equally far from the centre, so both
        // ground points see the camera and the sun at like angles and differ mainly by the shadow.
        const Pixel shade = At(px, kW / 2, shadowRow), lit = At(px, kW / 2, litRow);
        const std::string label =
            std::to_string(int(c.light)) + "/" + std::to_string(int(c.quality));
        // Ambient light still reaches the shadow, so the check asks for under 70 percent of the
        // lit value and not for black. Without shadows the two points may differ by 3 levels.
        if (c.shadowed)
            EXPECT_LT(shade.g, lit.g * 0.7) << label;
        else
            EXPECT_NEAR(shade.g, lit.g, 3) << label;
    }
}

// Soft shadows take four filtered taps where nine a texel apart were taken: the same weights,
// so the same penumbra as the nine-tap kernel (built here from the shipped shader).
TEST_F(RenderTest, SoftShadowsFourTapsDrawTheNineTapKernel) {
    UseTestQuality(ShadowQuality::Soft);
    AddCamera({0, 8, 0}, {90, 0, 0});
    // The sun is turned 20 degrees and the caster is round, so the shadow's edge crosses the
    // shadow map's texels at many angles, where two kernels would be most likely to differ.
    AddSun({60, 20, 0}, LightShadows::Soft);
    AddMesh("plane", {0, 0, 0}, {10, 1, 10}, {0.8f, 0.8f, 0.8f, 1});
    AddMesh("sphere", {0.3f, 1.5f, 0.2f}, {1.3f, 1.3f, 1.3f}, {1, 0, 0, 1});
    const auto four = Frame();

    const std::string shaders = std::string(SLAMMED_SOURCE_DIR) + "/assets/shaders";
    std::string frag;
    {
        std::ifstream in(shaders + "/Standard.frag");
        frag.assign(std::istreambuf_iterator<char>(in), {});
    }
    // These searches depend on the exact text of the shipped shader: the directive, the line break
    // and the four spaces before its comment. If that block is reworded, the assertions below stop
    // the test before it writes a file or changes a search path.
    const std::size_t from = frag.find("#ifdef SHADOWS_SOFT\n    //");
    const std::size_t to = frag.find("#else", from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // Replaces from the directive up to but not including "#else", so the other branch and the
    // closing directive stay as shipped. The new block must keep its own #ifdef line and define
    // lit, which the code after it uses.
    frag.replace(from, to - from, R"(#ifdef SHADOWS_SOFT
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(u_ShadowMap, vec3(c.xy + vec2(x, y) * u_ShadowParams.y, c.z));
    float lit = sum / 9.0;
)");
    const auto dir = std::filesystem::temp_directory_path() / "render_nine_taps";
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which closes the file, so its
    // text is on disk before the shader is loaded.
    std::ofstream(dir / "Standard.frag") << frag;
    std::filesystem::copy_file(shaders + "/Standard.vert", dir / "Standard.vert",
                               std::filesystem::copy_options::overwrite_existing);
    // Shaders are cached by name and keywords, so without this the second frame would reuse the
    // four-tap program and the comparison would prove nothing.
    Shaders::Clear();
    // The temporary folder is listed first so that its Standard is the one found; the shipped
    // folder stays in the list for the other shaders.
    Shaders::SetSearchPaths({dir.string(), shaders});
    const auto nine = Frame();
    // Clears again so that later tests do not draw with the nine-tap shader, and restores the path
    // before the folder it named is removed.
    Shaders::Clear();
    Shaders::SetSearchPaths({shaders});
    std::filesystem::remove_all(dir);

    int worst = 0, penumbra = 0;
    for (std::size_t i = 0; i < four.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(four[i + c]) - int(nine[i + c])));
        // Adds one for each pixel of middling green. The red sphere has little green, so this
        // counts ground that is partly in shadow.
        penumbra += nine[i + 1] > 60 && nine[i + 1] < 150 && nine[i] < 200;  // grey ground
    }
    EXPECT_LE(worst, 2);
    // Guards the check above: two frames without a soft edge would match whatever the kernels did.
    EXPECT_GT(penumbra, 20) << "the frame has a soft edge to compare";
}

TEST(RendererTest, SoftwareRasterisersAreRecognisedByName) {
    struct Case {
        const char* name;
        bool software;
    };
    // The names are chosen so that a loose match fails: "LLVM" and "Mesa" each appear in a
    // software renderer's name and in a GPU driver's. An empty name counts as a GPU.
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Mesa swrast", true}, Case{"Software Rasterizer", true},
                          Case{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},
                          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, Case{"", false}})
        EXPECT_EQ(Renderer::IsSoftwareRasteriser(c.name), c.software) << c.name;
}

// On a CPU rasteriser a level asking for 4x draws without, says so once, and can be let.
TEST_F(RenderTest, SoftwareRasteriserDefaultsToNoMultisampling) {
    if (!renderer->softwareRasteriser()) GTEST_SKIP() << "a GPU: multisampling stays";
    QualitySettings::LoadFromJson(R"({"levels": [{"name": "Aa", "antiAliasing": 4}]})", "aa");
    FrontScene();
    AddMesh("box", {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    // Must come before the first frame, because the message is logged once and clearing later
    // could throw it away.
    DevLog::Clear();
    // Three frames, so that a message repeated per frame would give a count of 3 below and not 1.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_LE(renderer->samples(), 1);
    int lines = 0;
    for (const std::string& l : DevLog::Take())
        lines += l.find("multisampling off") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // Changed on a renderer that has already drawn without multisampling, so the next frame must
    // pick the new sample count up.
    renderer->multisampleOnSoftware = true;
    const auto px = Frame();
    EXPECT_GT(renderer->samples(), 1);
    EXPECT_TRUE(IsRed(At(px, kW / 2, kH / 2)));
    renderer->multisampleOnSoftware = false;
}

// Nearest first by the far end of the bounds: the ground under a box comes after it; a later
// queue comes after an earlier one however near it is.
TEST_F(RenderTest, OpaqueDrawsNearestFirstWithinTheirQueue) {
    AddCamera({0, 3, -6}, {25, 0, 0});
    AddSun({50, 0, 0});
    // The plane reaches from z -20 to 20, so its far end lies beyond both boxes even though its
    // near part passes under the camera. Sorting by the near end or the centre could put it
    // earlier.
    MeshRenderer& ground = AddMesh("plane", {0, 0, 0}, {40, 1, 40}, {0.5f, 0.5f, 0.5f, 1});
    MeshRenderer& farBox = AddMesh("box", {0, 0.5f, 4}, {1, 1, 1}, {0, 1, 0, 1});
    MeshRenderer& nearBox = AddMesh("box", {0, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1});
    Frame();
    std::vector<const MeshRenderer*> want = {&nearBox, &farBox, &ground};
    EXPECT_EQ(renderer->lastDrawOrder(), want);
    // The nearest box now comes last: the queue is compared first, and distance only orders
    // renderers that share one.
    nearBox.material().setRenderQueue(2450);  // later queue, still opaque
    Frame();
    want = {&farBox, &ground, &nearBox};
    EXPECT_EQ(renderer->lastDrawOrder(), want);
    // Past the opaque range: farthest first.
    farBox.material().setRenderQueue(3000);
    nearBox.material().setRenderQueue(3000);
    Frame();
    // The ground still leads because its queue is earlier, not because of its distance. Only the
    // two boxes, now in the same queue, are ordered far to near.
    want = {&ground, &farBox, &nearBox};
    EXPECT_EQ(renderer->lastDrawOrder(), want);
    // Behind the camera, or just beside the view: not drawn at all.
    AddMesh("box", {0, 0.5f, -9}, {1, 1, 1}, {0, 0, 1, 1});
    AddMesh("box", {14, 0.5f, 4}, {1, 1, 1}, {0, 0, 1, 1});
    Frame();
    EXPECT_EQ(renderer->lastDrawOrder(), want);
}

// The untextured, no-highlight variant draws what the full shader draws where it is chosen,
// and is not chosen where a texture or a real highlight would be lost.
TEST_F(RenderTest, CheapStandardVariantOnlyWhereItDrawsTheSame) {
    UseTestQuality(ShadowQuality::Hard);
    AddCamera({0, 4, -4}, {45, 0, 0});
    AddSun({45, 0, 0}, LightShadows::Hard);
    Object& lamp = world->CreateObject("Lamp");
    lamp.transform().setPosition({0.5f, 0.6f, 0});
    Light& point = lamp.AddComponent<Light>();
    point.type = LightType::Point;
    point.range = 4;
    MeshRenderer& ground = AddMesh("plane", {0, 0, 0}, {10, 1, 10}, {0.6f, 0.6f, 0.6f, 1});
    // Low enough, with no texture set, for the renderer to choose the cheap variant. The cheap
    // frame is taken with these values.
    ground.material().SetFloat("_Specular", 0.05f);
    ground.material().SetFloat("_Glossiness", 0.2f);
    AddMesh("box", {0, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1});
    const auto cheap = Frame();

    // The same ground through the full shader: a white texel and no highlight.
    auto white = std::make_shared<Texture>(1, 1);
    const std::uint8_t wpx[4] = {255, 255, 255, 255};
    white->SetPixels(wpx, 4);
    ground.material().SetTexture("_MainTex", white);
    // The cheap variant draws no highlight, so the full shader must have none either for the two
    // frames to be comparable.
    ground.material().SetFloat("_Specular", 0);
    const auto full = Frame();
    // Puts the faint highlight back while the texture keeps the full shader in use. The third
    // frame then measures what the cheap variant leaves out.
    ground.material().SetFloat("_Specular", 0.05f);
    const auto withHighlight = Frame();
    int worst = 0, highlight = 0;
    for (std::size_t i = 0; i < cheap.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(int(cheap[i + c]) - int(full[i + c])));
            highlight = std::max(highlight, std::abs(int(withHighlight[i + c]) - int(full[i + c])));
        }
    EXPECT_LE(worst, 1) << "the cheap variant draws as the full shader without a highlight";
    EXPECT_LE(highlight, 16) << "a highlight at 0.05 is faint";

    // A texture is sampled, and a real highlight kept.
    const std::uint8_t gpx[4] = {0, 255, 0, 255};
    auto green = std::make_shared<Texture>(1, 1);
    green->SetPixels(gpx, 4);
    ground.material().SetTexture("_MainTex", green);
    // Pixel (4, 92), near the bottom left corner, shows bare ground away from the box. Under a
    // green texel the grey ground must lose its red.
    const Pixel textured = At(Frame(), 4, kH - 4);
    EXPECT_GT(textured.g, 3 * textured.r);
    ground.material().SetTexture("_MainTex", white);
    ground.material().SetFloat("_Specular", 1);
    ground.material().SetFloat("_Glossiness", 0.3f);
    const auto shiny = Frame();
    int brighter = 0;
    // The bytes are promoted to int before 20 is added, so a bright pixel cannot wrap round and
    // count by mistake. Only the green channel is compared.
    for (std::size_t i = 0; i < shiny.size(); i += 4) brighter += shiny[i + 1] > full[i + 1] + 20;
    EXPECT_GT(brighter, 50) << "a specular ground keeps its highlight";
}

// The frame drawn straight into the output matches the frame drawn into a target and copied
// out: plain, scaled, with a camera over another, with an image effect, and with the UI.
TEST_F(RenderTest, DrawingIntoTheOutputMatchesTheCopiedFrame) {
    struct Case {
        const char* label;
        float renderScale;
        bool overlay, effect;
    };
    // Each case changes the scale, the second camera or the effect, alone or in pairs, because
    // each of them can decide whether a frame may go straight to the output.
    for (const Case& c :
         {Case{"plain", 1, false, false}, Case{"scaled", 0.5f, false, false},
          Case{"overlay", 1, true, false}, Case{"effect", 1, false, true},
          Case{"effect over", 1, true, true}, Case{"scaled over", 0.5f, true, false},
          Case{"scaled effect", 0.5f, false, true}}) {
        NewWorld();
        QualitySettings::LoadFromJson(R"({"levels": [{"name": "T", "shadows": "Hard",
            "renderScale": )" + std::to_string(c.renderScale) +
                                          "}]}",
                                      "test quality");
        AddCamera({0, 0, -5}, {0, 0, 0}, CameraClear::Skybox);
        AddSun({20, 10, 0}, LightShadows::Hard);
        AddMesh("box", {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
        if (c.overlay) {
            // Clears depth but not colour, so the first camera's image stays under it. The higher
            // depth makes it draw second.
            Camera& top = AddCamera({0, 0, -5}, {0, 0, 0}, CameraClear::DepthOnly);
            top.depth = 1;
            AddMesh("sphere", {0.8f, 0.5f, -1}, {0.6f, 0.6f, 0.6f}, {0, 1, 0, 1});
        }
        // Finds the camera that draws last, the one with the highest depth, which is the second
        // camera in the overlay cases. The effect goes on that one so that it covers the finished
        // image.
        Camera* last = nullptr;
        for (Camera* cam : Camera::Enabled())
            if (!last || cam->depth > last->depth) last = cam;
        if (c.effect) last->object().AddComponent<Inverter>();
        const float grey[4] = {0.2f, 0.8f, 0.2f, 0.5f};
        // Only the framebuffer is given here. setOutput below also gives its size, which is what
        // lets the renderer draw into it directly.
        renderer->setOutputFramebuffer(0);  // size unknown: the copied frame
        renderer->DrawQuad2D(4, 4, 40, 20, grey);
        const auto copied = Frame();
        EXPECT_FALSE(renderer->drewToOutput()) << c.label;
        renderer->setOutput(0, kW, kH);
        // A frame uses up the quads queued before it, so the same quad is queued again for the
        // second frame. At half alpha it blends, so it also compares what lies beneath it.
        renderer->DrawQuad2D(4, 4, 40, 20, grey);
        const auto direct = Frame();
        // Of the seven cases only "scaled over" still goes through the copy: a second camera
        // together with a scale other than 1. Its two frames must match all the same.
        EXPECT_EQ(renderer->drewToOutput(), !(c.overlay && c.renderScale != 1)) << c.label;
        int worst = 0;
        for (std::size_t i = 0; i < copied.size(); i += 4)
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(int(copied[i + k]) - int(direct[i + k])));
        EXPECT_LE(worst, 2) << c.label;
        if (c.effect)
            EXPECT_GT(At(direct, kW / 2, kH / 2).g, 150) << c.label << ": the effect ran";
        else
            EXPECT_TRUE(IsRed(At(direct, kW / 2, kH / 2))) << c.label;
    }
    renderer->setOutputFramebuffer(0);
}

// Builds PNG bytes in memory, so the tests need no image files. The pixels must hold w * h * 4
// bytes, top row first; w * 4 is the stride in bytes.
std::vector<std::uint8_t> EncodePng(int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    // The writer hands its bytes to a plain function pointer, so the lambda captures nothing and
    // gets the vector through the context argument. It appends, so the data may come in one piece
    // or several.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<std::uint8_t*>(data),
                      static_cast<std::uint8_t*>(data) + size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

TEST_F(RenderTest, PngTextureDrawsInA2DQuad) {
    const std::vector<std::uint8_t> src = {255, 0, 0,   255, 0,   255, 0,   255,  // top: red, green
                                           0,   0, 255, 255, 255, 255, 255, 255};
    const auto png = EncodePng(2, 2, src);
    auto tex = Texture::FromImage(png.data(), png.size(), "checker.png");
    ASSERT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->pixels(), src);
    // Point filtering keeps each texel a solid block of 20 by 20 pixels in the 40 pixel quad. With
    // blending between them the exact 255 checks below could fail.
    tex->filterMode = FilterMode::Point;
    tex->mipmaps = false;

    AddCamera({0, 0, -5}, {0, 0, 0});
    const float white[4] = {1, 1, 1, 1}, half[4] = {1, 1, 1, 0.5f};
    renderer->DrawQuad2D(0, 0, 40, 40, white, tex.get());
    const float green[4] = {0, 1, 0, 1};
    // White at half alpha over the blue background gives a red value of 0.5 * 255, about 128.
    // Without blending it would be 255.
    renderer->DrawQuad2D(kW - 20, kH - 20, 20, 20, half, nullptr);
    renderer->DrawQuad2D(kW - 10, 0, 10, 10, green);
    const auto px = Frame();
    EXPECT_TRUE(IsRed(At(px, 5, 5))) << "origin top-left, texture top row first";
    EXPECT_EQ(At(px, 35, 5).g, 255);
    EXPECT_EQ(At(px, 5, 35).b, 255);
    EXPECT_NEAR(At(px, kW - 5, kH - 5).r, 128, 2) << "alpha blends over the scene";
    EXPECT_EQ(At(px, kW - 5, 5).g, 255);
    // The scene has no meshes, so both calls come from the quads: one for the textured quad, one
    // for the two plain ones queued in a row.
    EXPECT_EQ(renderer->drawCalls(), 2) << "untextured quads share one batch";

    // A transparent or empty quad changes nothing, so it is not drawn at all.
    const float clear[4] = {1, 0, 0, 0};
    // The whole set is queued again because the last frame used it up, now with two quads among
    // them that must leave no trace.
    renderer->DrawQuad2D(0, 0, 40, 40, white, tex.get());
    renderer->DrawQuad2D(kW - 20, kH - 20, 20, 20, half, nullptr);
    // Fully transparent, but textured and placed between two plain quads. If it were queued, the
    // batch would break around it and the count would rise above 2.
    renderer->DrawQuad2D(0, 0, kW, kH, clear, tex.get());
    renderer->DrawQuad2D(10, 10, 0, 30, green);
    renderer->DrawQuad2D(kW - 10, 0, 10, 10, green);
    EXPECT_EQ(Frame(), px);
    EXPECT_EQ(renderer->drawCalls(), 2) << "the skipped quads split no batch";
}

// The ground's light worked out per vertex of its grid draws what per-pixel light draws:
// the sun with its shadow, two lamps a few metres up whose pools fall on the floor (as in the
// garage), and the ambient. Close to a lamp low over the floor the grid would show.
TEST_F(RenderTest, VertexLitGroundMatchesPerPixelLight) {
    UseTestQuality(ShadowQuality::Hard);
    AddCamera({0, 3, -6}, {25, 0, 0});
    AddSun({50, -35, 0}, LightShadows::Hard);
    // The first element spells out std::pair because the list takes its type from it; the second
    // can then be written with bare braces.
    for (auto [pos, range] : {std::pair{Vec3{2.5f, 4, -2.5f}, 12.0f}, {Vec3{-3, 3, -3}, 10.0f}}) {
        Object& lamp = world->CreateObject("Lamp");
        lamp.transform().setPosition(pos);
        Light& point = lamp.AddComponent<Light>();
        point.type = LightType::Point;
        point.range = range;
        point.intensity = 1.4f;
    }
    MeshRenderer& ground = AddMesh("plane", {0, 0, 0}, {30, 1, 30}, {0.42f, 0.42f, 0.44f, 1});
    // The ground only receives the box's shadow, so it cannot shadow itself and add differences
    // that have nothing to do with where light is worked out.
    ground.castShadows = false;
    ground.material().SetFloat("_Specular", 0.05f);  // matte: no highlight either way
    AddMesh("box", {0, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1});
    const auto perPixel = Frame();
    // The only change between the two frames, so any difference comes from where the ground's
    // light is computed.
    ground.material().EnableKeyword("_VERTEX_LIGHTING");
    const auto perVertex = Frame();
    int worst = 0;
    long total = 0;
    for (std::size_t i = 0; i < perPixel.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(perVertex[i + c]) - int(perPixel[i + c]));
            worst = std::max(worst, d);
            total += d;
        }
    EXPECT_LE(worst, 4);
    // Divides by the colour channels alone, 128 * 96 * 3 = 36864, since alpha was not summed; the
    // total must stay under 18432. The worst value catches a local flaw such as visible grid
    // lines, the mean a slight shift over the whole floor.
    EXPECT_LT(double(total) / double(perPixel.size() / 4 * 3), 0.5) << "mean difference";
    EXPECT_TRUE(IsRed(At(perVertex, kW / 2, kH / 2))) << "the box keeps its own light";
}

// The grading's powers are short polynomials: every 8-bit level through the shader lands
// within one level of the exact formula, at the ends of its controls too.
TEST_F(RenderTest, GradingPowersStayWithinOneLevel) {
    // Texel i holds grey level i, and the target is as wide as the ramp, so output pixel i is the
    // graded value of level i. Point filtering keeps neighbouring levels from mixing.
    auto ramp = std::make_shared<Texture>(256, 1);
    std::vector<std::uint8_t> levels(256 * 4);
    for (int i = 0; i < 256; ++i)
        levels[i * 4] = levels[i * 4 + 1] = levels[i * 4 + 2] = std::uint8_t(i),
                   levels[i * 4 + 3] = 255;
    ramp->SetPixels(levels.data(), levels.size());
    ramp->filterMode = FilterMode::Point;
    ramp->mipmaps = false;
    RenderTexture out(256, 1);
    struct Case {
        bool aces;
        float exposure, gamma, contrast;
    };
    // The first case undoes itself: the power 2.2 followed by 1 / 2.2 must return each level
    // unchanged. The others push exposure to 16 either way and gamma down to 0.01, where an
    // approximated power has the widest range to cover.
    for (const Case& c :
         {Case{false, 0, 1 / 2.2f, 1}, Case{true, 0.35f, 0.42f, 1.1f}, Case{true, 3, 0.42f, 1},
          Case{false, -4, 1, 1.3f}, Case{false, 16, 0.01f, 1}, Case{true, -16, 2, 0.5f}}) {
        Material m("Hidden/Quenlor/ColorGrading");
        if (c.aces) m.EnableKeyword("ACES_ON");
        m.SetFloat("_Exposure", c.exposure);
        m.SetFloat("_Gamma", c.gamma);
        m.SetFloat("_Contrast", c.contrast);
        m.SetColor("_Color", {0, 0, 0, 1});
        m.SetTexture("_MainTex", ramp);
        // This draw does not go through Renderer::Render, so the test sets the target, viewport
        // and fixed state itself. State left by other drawing could otherwise hide or blend the
        // pass.
        glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer());
        glViewport(0, 0, 256, 1);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        Graphics::UseMaterial(m);
        Graphics::DrawFullScreen();
        std::vector<std::uint8_t> px(256 * 4);
        glReadPixels(0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (int i = 0; i < 256; ++i) {
            // The reference in double precision: the level to linear light, then exposure as a
            // power of two, so -4 divides by 16.
            double lin = std::pow(i / 255.0, 2.2) * std::exp2(c.exposure);
            if (c.aces) {
                const double x = lin * 0.6;
                // For large x the fraction tends to 2.51 / 2.43, a little over 1, so it is clamped
                // before the gamma is applied.
                lin = std::clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
            }
            // Contrast pivots on 0.5 and can go below zero. Level 255 at exposure -4, gamma 1 and
            // contrast 1.3 gives (0.0625 - 0.5) * 1.3 + 0.5, about -0.07, which becomes black.
            const double v = std::max((std::pow(lin, c.gamma) - 0.5) * c.contrast + 0.5, 0.0);
            const double want = std::clamp(v, 0.0, 1.0) * 255;
            ASSERT_NEAR(px[i * 4], want, 1.0)
                << "level " << i << ", exposure " << c.exposure << ", gamma " << c.gamma;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST(TextureTest, RefusesBadOrOversizedImagesBeforeDecoding) {
    // A real PNG whose header then claims a larger size: refused from the header alone
    // (decoding it would fail anyway, but only after allocating for the claimed size).
    for (auto [w, h] : {std::pair{Texture::kMaxSize + 1, 8}, {8000, 8000}}) {
        std::vector<std::uint8_t> png = EncodePng(1, 1, {1, 2, 3, 255});
        // PNG stores numbers with the highest byte first: 8000 is written as 0, 0, 31, 64. The
        // width sits at byte 16, after the 8 byte signature and the length and type of the first
        // chunk, and the height follows it.
        auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) png[at + i] = std::uint8_t(v >> (24 - 8 * i));
        };
        put32(16, std::uint32_t(w));  // IHDR width
        put32(20, std::uint32_t(h));  // IHDR height
        const std::string expected =
            "huge.png: image " + std::to_string(w) + "x" + std::to_string(h) + " exceeds";
        try {
            Texture::FromImage(png.data(), png.size(), "huge.png");
            ADD_FAILURE() << "accepted " << w << "x" << h;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
    const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_THROW(Texture::FromImage(junk, sizeof junk, "junk"), std::runtime_error);
    // The constructor reports a bad size as std::invalid_argument, which is not a
    // std::runtime_error, so callers catching only the loader's errors do not catch this one. Zero
    // is refused as well as a side over the limit.
    EXPECT_THROW(Texture(Texture::kMaxSize + 1, 1), std::invalid_argument);
    EXPECT_THROW(Texture(0, 4), std::invalid_argument);
}

// Gives each test an empty resource folder of its own and makes it the only place where materials
// are looked up. It sets up no GL context: these tests load and compare materials but draw
// nothing.
class ResourceDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests using this fixture do not see each other's
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("render_res_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        Materials::SetSearchPaths({dir.string()});
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        // The search path is static, so it must not go on naming the folder just removed.
        Materials::SetSearchPaths({std::string(SLAMMED_SOURCE_DIR) + "/assets/resources"});
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the loader can read the
        // complete file straight afterwards.
        std::ofstream(dir / name) << text;
    }
    std::filesystem::path dir;
};

TEST_F(ResourceDir, MaterialsLoadByNameAndReportBrokenFiles) {
    Write("Paint.json", R"({"shader": "Standard", "keywords": ["_EMISSION"],
        "floats": {"_Glossiness": 0.7}, "vectors": {"_Color": [1, 0, 0]}})");
    auto paint = Materials::Find("Paint");
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->shader(), "Standard");
    EXPECT_TRUE(paint->IsKeywordEnabled("_EMISSION"));
    EXPECT_FLOAT_EQ(paint->GetFloat("_Glossiness"), 0.7f);
    // The file gives three numbers and the fourth is filled in as 1, so a colour without alpha is
    // opaque.
    EXPECT_EQ(paint->GetVector("_Color"), (Vec4{1, 0, 0, 1}));
    EXPECT_EQ(Materials::Find("Paint"), paint) << "one shared material per name";
    // An unknown name, or one that leaves the folders, gives null. A file that exists but is
    // broken throws instead, as the cases below show.
    EXPECT_EQ(Materials::Find("Missing"), nullptr);
    EXPECT_EQ(Materials::Find("../Paint"), nullptr) << "names stay inside the folders";

    struct Case {
        const char* json;
        const char* problem;
    };
    for (const Case& c :
         {Case{"{\"shader\": ", "not valid JSON"}, Case{"{\"floats\": {}}", "needs a \"shader\""},
          Case{"{\"shader\": \"Standard\", \"colour\": 1}", "unknown key"},
          Case{"{\"shader\": \"S\", \"vectors\": {\"_C\": \"red\"}}", "_C"},
          Case{"{\"shader\": \"S\", \"textures\": {\"_MainTex\": \"no.png\"}}", "no.png"},
          Case{"{\"shader\": \"S\", \"textures\": {\"_MainTex\": \"../../x.png\"}}",
               "reaches outside"},
          Case{"{\"shader\": \"S\", \"textures\": {\"_MainTex\": \"/etc/x.png\"}}",
               "reaches outside"}}) {
        Write("Broken.json", c.json);
        // The cases reuse one name, so the cache is emptied to make Find read the file just
        // written.
        Materials::Clear();
        try {
            Materials::Find("Broken");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // The message must name both the file and the problem, since a scene may draw on many
            // material files.
            EXPECT_NE(what.find("Broken.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

// Every loader reads through the one asset reader: a folder where a file should be, or no file,
// is an error naming the file and why, never an empty asset.
TEST_F(ResourceDir, LoadersNameTheFileTheyCannotRead) {
    // Folders bearing file names: on some systems a folder can be opened like a file and then
    // yields no bytes, which could pass for an empty asset.
    std::filesystem::create_directories(dir / "folder.png");
    std::filesystem::create_directories(dir / "quality.json");
    struct Case {
        // The load is held as a function so that one loop can run different loaders and check
        // their errors in the same way. The lambdas refer to d, which outlives the loop.
        std::function<void()> load;
        std::string file, problem;
    };
    const std::string d = dir.string();
    for (const Case& c : {
             Case{[&] { Texture::FromFile(d + "/folder.png"); }, "folder.png", "is a folder"},
             Case{[&] { Texture::FromFile(d + "/missing.png"); }, "missing.png", "cannot be read"},
             Case{[&] { QualitySettings::Load(d + "/quality.json"); }, "quality.json",
                  "is a folder"},
             Case{[&] { QualitySettings::Load(d + "/none.json"); }, "none.json", "cannot be read"},
         }) {
        try {
            c.load();
            ADD_FAILURE() << "loaded " << c.file;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.file), std::string::npos) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

TEST_F(ResourceDir, MaterialCopyStaysOnItsObject) {
    Write("Paint.json", R"({"shader": "Standard", "vectors": {"_Color": [1, 0, 0, 1]}})");
    World world;
    MeshRenderer& a = world.CreateObject("a").AddComponent<MeshRenderer>();
    MeshRenderer& b = world.CreateObject("b").AddComponent<MeshRenderer>();
    a.materialName = b.materialName = "Paint";
    // Before either renderer asks for its own copy, both use the one shared material. Without this
    // check the later ones could pass with two separate loads of the file.
    ASSERT_EQ(a.materialFor(0), b.materialFor(0));
    // material() makes the copy at this call, so the colour reaches only this renderer; b and the
    // shared material must keep their red.
    a.material().SetColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(a.materialFor(0)->GetVector("_Color"), (Vec4{0, 0, 1, 1}));
    EXPECT_EQ(b.materialFor(0)->GetVector("_Color"), (Vec4{1, 0, 0, 1}));
    EXPECT_EQ(Materials::Find("Paint")->GetVector("_Color"), (Vec4{1, 0, 0, 1}));
    EXPECT_EQ(&a.material(), &a.material()) << "one copy, made once";
    // A wheel's rim uses the second material, the tyre falls back to nothing else.
    b.secondMaterialName = "Missing";
    // A second name that cannot be found gives null and is not replaced by the first material.
    // Only an empty name falls back to it, as the last check shows.
    EXPECT_EQ(b.materialFor(1), nullptr);
    b.secondMaterialName = "";
    EXPECT_EQ(b.materialFor(1), b.materialFor(0));
}

// A car's panels draw with the body's material: a skin put on the body shows on them; a panel
// that takes its own copy keeps it; two renderers naming each other do not loop.
TEST_F(ResourceDir, AMaterialCanComeFromAnotherRenderer) {
    Write("Paint.json", R"({"shader": "Standard", "vectors": {"_Color": [1, 0, 0, 1]}})");
    World world;
    MeshRenderer& body = world.CreateObject("body").AddComponent<MeshRenderer>();
    MeshRenderer& door = world.CreateObject("door").AddComponent<MeshRenderer>();
    body.materialName = door.materialName = "Paint";
    // Both renderers name the same file, so only this link can make the door show what is later
    // done to the body's copy.
    door.materialFrom = &body;
    body.material().SetColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(door.materialFor(0), &body.material());
    // The door looks at the body, finds the body's own copy and stops. The body has a copy too, so
    // it never needs to look back at the door.
    body.materialFrom = &door;  // a loop is followed one step only
    EXPECT_EQ(door.materialFor(0), &body.material());
    EXPECT_EQ(body.materialFor(0), &body.material());
    // From here the door has a copy of its own, which comes before the link. The body's colour
    // must stay blue, so the copy cannot be the body's material itself.
    door.material().SetColor("_Color", {0, 1, 0, 1});
    EXPECT_NE(door.materialFor(0), &body.material()) << "its own copy wins";
    EXPECT_EQ(body.materialFor(0)->GetVector("_Color"), (Vec4{0, 0, 1, 1}));
}

TEST(ShaderTest, BuildErrorsNameTheFile) {
    std::string error;
    // Compiling a shader needs a current context, and this test has no fixture to provide one.
    if (!test::EnsureGLContext(&error)) GTEST_SKIP() << error;
    const auto dir = std::filesystem::temp_directory_path() / "render_shader_test";
    std::filesystem::create_directories(dir);
    // The vertex stage is valid and only the fragment stage uses an undeclared name, so the error
    // has to name the .frag file and not just the shader.
    std::ofstream(dir / "Broken.vert") << "#version 300 es\nin vec3 a_Position;\n"
                                          "void main() { gl_Position = vec4(a_Position, 1.0); }\n";
    std::ofstream(dir / "Broken.frag") << "#version 300 es\nprecision mediump float;\n"
                                          "out vec4 c;\nvoid main() { c = undefinedThing; }\n";
    Shaders::SetSearchPaths({dir.string()});
    try {
        Shaders::Get("Broken", {});
        ADD_FAILURE() << "compiled";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.frag"), std::string::npos) << e.what();
    }
    try {
        Shaders::Get("Absent", {});
        ADD_FAILURE() << "found";
    } catch (const std::runtime_error& e) {
        // Neither stage exists, and the vertex file is the one the error must name.
        EXPECT_NE(std::string(e.what()).find("Absent.vert"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
    // The path is static, so the shipped folder is put back for the tests that draw after this
    // one.
    Shaders::SetSearchPaths({std::string(SLAMMED_SOURCE_DIR) + "/assets/shaders"});
}

TEST(QualityTest, LevelsSwitchShadowSettings) {
    QualitySettings::Load(std::string(SLAMMED_SOURCE_DIR) + "/assets/resources/quality.json");
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::None);
    // Levels run from 0 to 2 here, so 99 becomes 2 and, further down, -3 becomes 0; an index out
    // of range is not an error.
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "clamped";
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Soft);
    EXPECT_GT(QualitySettings::current().shadowResolution,
              QualitySettings::level(0).shadowResolution);
    // The override shows through current(), so code that reads the whole level sees it too, and it
    // lasts until a level is picked again.
    QualitySettings::SetShadows(ShadowQuality::Hard);
    EXPECT_EQ(QualitySettings::current().shadows, ShadowQuality::Hard);
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::None) << "a level resets the override";
    // An unknown word for a setting is an error and does not fall back to a default.
    EXPECT_THROW(QualitySettings::LoadFromJson(R"({"levels": [{"name": "X", "shadows": "Ultra"}]})",
                                               "q.json"),
                 std::runtime_error);
}

}  // namespace
