// The UI as drawn: pixels of a filled bar and of a label, through the renderer.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"
#include "tests/render/GLContext.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr int kW = 320, kH = 180;  // a quarter of the canvas's reference size

class UiRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!test::EnsureGLContext(&error)) GTEST_SKIP() << error;
        engine::Shaders::SetSearchPaths({test::SourceDir() + "/assets/shaders"});
        engine::Materials::SetSearchPaths({test::SourceDir() + "/assets/resources"});
        ASSERT_TRUE(renderer.Init(&error)) << error;
        t.Load("ui_panel");
        auto& cam = t.world().CreateObject("Camera").AddComponent<engine::Camera>();
        cam.clearFlags = engine::CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0};
    }
    void Render() {
        ui.Layout(t.world(), kW, kH);
        painter.Paint(renderer, ui.Draw(t.world()));
        renderer.Render(t.world(), kW, kH);
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kW);
    }
    const std::uint8_t* At(float x, float y) const {
        return &pixels[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4];
    }
    engine::ScreenRect RectOf(const std::string& name) {
        return t.Find(name)->GetComponent<engine::Rect>()->screen();
    }
    test::TestWorld t;
    engine::Renderer renderer;
    engine::UiSystem ui;
    engine::UiPainter painter;
    std::vector<std::uint8_t> pixels;
};

TEST_F(UiRenderTest, HalfFilledBarCoversTheLeftHalfOfItsRect) {
    auto* bar = t.Get<engine::Image>("Bar");
    bar->type = engine::Image::Type::Filled;
    bar->fillMethod = engine::Image::FillMethod::Horizontal;
    bar->fillOrigin = 0;
    bar->fillAmount = 0.5f;
    Render();
    const engine::ScreenRect r = RectOf("Bar");
    const float midY = r.y + r.h / 2;
    for (float f : {0.05f, 0.25f, 0.45f})
        EXPECT_GT(At(r.x + r.w * f, midY)[1], 150) << "filled at " << f;
    for (float f : {0.55f, 0.75f, 0.95f})
        EXPECT_LT(At(r.x + r.w * f, midY)[1], 30) << "empty at " << f;
}

TEST_F(UiRenderTest, LabelDrawsItsText) {
    Render();
    const engine::ScreenRect r = RectOf("Corner");
    int lit = 0;
    for (float y = r.y; y < r.y + r.h; ++y)
        for (float x = r.x; x < r.x + r.w; ++x) lit += At(x, y)[0] > 100;
    EXPECT_GT(lit, 20) << "the text's pixels differ from the background";
    t.Get<engine::Text>("Corner")->text.clear();
    Render();
    lit = 0;
    for (float y = r.y; y < r.y + r.h; ++y)
        for (float x = r.x; x < r.x + r.w; ++x) lit += At(x, y)[0] > 100;
    EXPECT_EQ(lit, 0);
}

}  // namespace

namespace {

TEST(TextRasterTest, NonBreakingSpaceIsAGlyphNotAGap) {
    if (engine::TextRaster::FontPath().empty()) GTEST_SKIP() << "no DejaVu Sans";
    // Currency texts put a no-break space between the sign and the number.
    const float plain = engine::TextRaster::Width("R$ 1.234,56", 28);
    const float nbsp = engine::TextRaster::Width("R$\u00A01.234,56", 28);
    EXPECT_GT(plain, 0);
    EXPECT_EQ(nbsp, plain);
    const engine::TextImage& img = engine::TextRaster::Get("Olá, ação!", 28, 0);
    EXPECT_GT(img.width, 0);
    EXPECT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width) * img.height * 4);
    engine::TextRaster::Shutdown();
}

}  // namespace
