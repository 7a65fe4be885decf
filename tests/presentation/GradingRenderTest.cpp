// The graded image on the offscreen GL context: each stage moves pixels the way it says.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "presentation/Efeito.h"
#include "tests/render/GLContext.h"

using namespace engine;
using slammed::Efeito;
using slammed::ToneMapping;

namespace {

// ReadPixels reports a size of its own, but At computes offsets from these constants, so every
// frame has to be rendered at exactly this size.
constexpr int kW = 96, kH = 64;

// Channels are 0 to 255. Chroma is the gap between the strongest and weakest channel, zero for
// grey: {153, 89, 77} has a sum of 319 and a chroma of 76.
struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
    int chroma() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

class GradingRenderTest : public ::testing::Test {
protected:
    // A skip leaves SetUp at once with renderer and world still null and the test body is not run;
    // TearDown copes, since resetting an empty pointer does nothing.
    void SetUp() override {
        std::string error;
        if (!test::EnsureGLContext(&error)) GTEST_SKIP() << error;
        const std::string assets = std::string(SLAMMED_SOURCE_DIR) + "/assets";
        Shaders::SetSearchPaths({assets + "/shaders"});
        Materials::SetSearchPaths({assets + "/resources"});
        // Full render scale without shadows or antialiasing leaves the grading as the only thing
        // that can alter a pixel.
        QualitySettings::LoadFromJson(R"({"levels": [{"name": "Test", "renderScale": 1,
            "shadowResolution": 512, "shadows": "None", "antiAliasing": 0}]})",
                                      "test quality");
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->Init(&error)) << error;
        world = std::make_unique<World>();
        Object& o = world->CreateObject("Camera");
        Camera& c = o.AddComponent<Camera>();
        // With nothing else in the world the frame is one flat colour. Any pixel can stand for the
        // ungraded picture, and a difference between corner and centre can only come from the
        // effect.
        c.clearFlags = CameraClear::SolidColor;
        c.backgroundColor = {0.6f, 0.35f, 0.3f};  // a muted red, mid bright
    }
    void TearDown() override {
        // The world goes before the renderer that drew it, the reverse of the order in SetUp.
        world.reset();
        renderer.reset();
    }
    // A grading that changes nothing but what the case turns on.
    Efeito& Neutral() {
        // Adds a component on each call, so a test calls it once and then changes the returned
        // effect between frames. Saturation, vignette and tint already default to zero and need no
        // setting here.
        Efeito& e = world->FindObject("Camera")->AddComponent<Efeito>();
        e.toneMapping = ToneMapping::None;
        e.Exposure = 0;
        e.Contrast = 1;
        e.Gamma = 1 / 2.2f;
        return e;
    }
    std::vector<std::uint8_t> Frame() {
        renderer->Render(*world, kW, kH);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->ReadPixels(px, w, h));
        return px;
    }
    static Rgb At(const std::vector<std::uint8_t>& px, int x, int y) {
        // Four bytes a pixel in rows of kW: (48, 32) starts at byte (32 * 96 + 48) * 4 = 12480.
        // Coordinates outside the frame are not checked.
        const std::uint8_t* p = &px[(std::size_t(y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<World> world;
};

TEST_F(GradingRenderTest, NeutralSettingsKeepTheImage) {
    // The reference has to be taken before the effect is added, as the same camera draws both
    // frames.
    const auto plain = Frame();
    Neutral();
    const auto graded = Frame();
    // Checked fatally, because the loop indexes both images by the size of the first.
    ASSERT_EQ(graded.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_NEAR(graded[i], plain[i], 2) << "byte " << i;
}

TEST_F(GradingRenderTest, VignetteDarkensCornersMoreThanTheCentre) {
    const Rgb plain = At(Frame(), 0, 0);
    Efeito& e = Neutral();
    e.vignetteIntensity = 0.6f;
    auto px = Frame();
    const Rgb centre = At(px, kW / 2, kH / 2), corner = At(px, 0, 0);
    // Six is a tolerance of two for each of the three summed channels.
    EXPECT_NEAR(centre.sum(), plain.sum(), 6);
    EXPECT_LT(corner.sum(), centre.sum() * 3 / 4);
    // Negative lightens the edges instead.
    e.vignetteIntensity = -0.2f;
    // The world is never stepped in these tests; rendering alone is enough for the effect to pick
    // up a changed field.
    px = Frame();
    EXPECT_GT(At(px, 0, 0).sum(), At(px, kW / 2, kH / 2).sum());
}

TEST_F(GradingRenderTest, SaturationExposureAndTintMoveTheirWay) {
    const Rgb plain = At(Frame(), kW / 2, kH / 2);
    Efeito& e = Neutral();
    e.Saturation = 1;
    const Rgb saturated = At(Frame(), kW / 2, kH / 2);
    EXPECT_GT(saturated.chroma(), plain.chroma() + 20);
    // Each setting goes back to neutral before the next one moves, so every comparison with the
    // plain pixel measures a single stage.
    e.Saturation = 0;
    e.Exposure = 1;
    EXPECT_GT(At(Frame(), kW / 2, kH / 2).sum(), plain.sum() + 60);
    e.Exposure = 0;
    // Red and green stay at 0. That red does not move shows the tint is added to the image:
    // multiplying by it would turn red black.
    e.B = 1000;
    const Rgb tinted = At(Frame(), kW / 2, kH / 2);
    EXPECT_GT(tinted.b, plain.b + 40);
    EXPECT_NEAR(tinted.r, plain.r, 2);
}

// What a newly placed effect does: a brighter, punchier image, never a blown-out one.
TEST_F(GradingRenderTest, DefaultsLiftTheMidtonesAndKeepHighlights) {
    const Rgb plain = At(Frame(), kW / 2, kH / 2);
    world->FindObject("Camera")->AddComponent<Efeito>();
    const Rgb graded = At(Frame(), kW / 2, kH / 2);
    EXPECT_GT(graded.sum(), plain.sum());
    // Staying below 250 keeps red clear of clipping at 255, where detail in bright areas would be
    // lost.
    EXPECT_LT(graded.r, 250);
    // Tone mapping may cost a little colour, up to a tenth: from a chroma of 76 the result has to
    // exceed 68.
    EXPECT_GT(graded.chroma(), plain.chroma() * 9 / 10);
}

TEST_F(GradingRenderTest, MissingShaderPassesTheImageThrough) {
    const auto plain = Frame();
    const std::vector<std::string> shaders = Shaders::searchPaths();
    // Set before the effect is added, so that its shader lookup already sees a folder that does
    // not hold the shader.
    Shaders::SetSearchPaths({std::string(SLAMMED_SOURCE_DIR) + "/tests/fixtures"});
    Efeito& e = Neutral();
    // A vignette at full strength would darken the corners visibly, so equal images prove that no
    // grading pass ran.
    e.vignetteIntensity = 1;
    const auto through = Frame();
    Shaders::SetSearchPaths(shaders);
    EXPECT_EQ(e.shader, nullptr);
    // Exact equality, with no tolerance for rounding: the picture has to come through byte for
    // byte.
    EXPECT_EQ(through, plain);
}

}  // namespace
