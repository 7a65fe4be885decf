// The UI as drawn: pixels of a filled bar and of a label, through the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"
#include "tests/render/GLContext.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr int kW = 320, kH = 180;  // a quarter of the canvas's reference size

// Draws the ui_panel scene through the real renderer and reads the picture back. Render() must
// come before RectOf() and At(): it lays out the rectangles and fills the pixel buffer that they
// read.
class UiRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A skip in SetUp also keeps the test body from running, so no test touches a renderer
        // that was not initialised.
        if (!test::EnsureGLContext(&error)) GTEST_SKIP() << error;
        engine::Shaders::SetSearchPaths({test::SourceDir() + "/assets/shaders"});
        engine::Materials::SetSearchPaths({test::SourceDir() + "/assets/resources"});
        ASSERT_TRUE(renderer.Init(&error)) << error;
        t.Load("ui_panel");
        auto& cam = t.world().CreateObject("Camera").AddComponent<engine::Camera>();
        // A plain black background lets the tests tell drawn pixels from empty ones by a simple
        // brightness threshold.
        cam.clearFlags = engine::CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0};
    }
    // The order matters: Layout places the rectangles, Draw turns them into items, Paint hands
    // those to the renderer, and only then does Render produce the frame that ReadPixels copies.
    void Render() {
        ui.Layout(t.world(), kW, kH);
        painter.Paint(renderer, ui.Draw(t.world()));
        renderer.Render(t.world(), kW, kH);
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kW);
    }
    // Points at the four bytes of one pixel, with fractions cut off: (10.7, 2.2) gives (2 * 320 +
    // 10) * 4 = byte 2600. The point must lie inside the kW by kH picture, and the pointer holds
    // only until the next Render() refills the buffer.
    const std::uint8_t* At(float x, float y) const {
        return &pixels[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4];
    }
    engine::ScreenRect RectOf(const std::string& name) {
        return t.Find(name)->GetComponent<engine::Rect>()->screen();
    }
    // Members are destroyed in reverse order, so the painter goes before the renderer, and both go
    // before the world.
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
    // The green byte is sampled along the bar's middle row. The samples stop at 0.45 and resume at
    // 0.55, which leaves the edge at 0.5 out, where a pixel may be partly covered.
    for (float f : {0.05f, 0.25f, 0.45f})
        EXPECT_GT(At(r.x + r.w * f, midY)[1], 150) << "filled at " << f;
    for (float f : {0.55f, 0.75f, 0.95f})
        EXPECT_LT(At(r.x + r.w * f, midY)[1], 30) << "empty at " << f;
}

TEST_F(UiRenderTest, LabelDrawsItsText) {
    Render();
    const engine::ScreenRect r = RectOf("Corner");
    // Counts the pixels in the label's rectangle whose red byte is over 100; the black background
    // adds none.
    int lit = 0;
    for (float y = r.y; y < r.y + r.h; ++y)
        for (float x = r.x; x < r.x + r.w; ++x) lit += At(x, y)[0] > 100;
    EXPECT_GT(lit, 20) << "the text's pixels differ from the background";
    // Emptying the text and drawing again must bring the count to exactly zero, which proves that
    // the lit pixels came from the text and not from something behind it.
    t.Get<engine::Text>("Corner")->text.clear();
    Render();
    lit = 0;
    for (float y = r.y; y < r.y + r.h; ++y)
        for (float x = r.x; x < r.x + r.w; ++x) lit += At(x, y)[0] > 100;
    EXPECT_EQ(lit, 0);
}

}  // namespace

namespace {

// Content picks the text, its size and the canvas: none of it may end the game or ask for a
// texture the GL cannot make.
TEST(HostileTextTest, DrawsWithinTheTextureLimit) {
    std::string error;
    if (!test::EnsureGLContext(&error)) GTEST_SKIP() << error;
    // Without a font there are no text images to measure, so the whole table is skipped.
    if (engine::TextRaster::FontPath().empty()) GTEST_SKIP() << "no DejaVu Sans";
    engine::Shaders::SetSearchPaths({test::SourceDir() + "/assets/shaders"});
    engine::Materials::SetSearchPaths({test::SourceDir() + "/assets/resources"});
    engine::Renderer renderer;
    ASSERT_TRUE(renderer.Init(&error)) << error;

    std::string words;
    // Eight bytes a word, so 40,000 bytes in all.
    for (int i = 0; i < 5000; ++i) words += "palavra ";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using World = test::TestWorld;
    using Items = std::vector<engine::UiDrawItem>;
    auto rectOf = [](World& t, const char* name) {
        return t.Find(name)->GetComponent<engine::Rect>()->screen();
    };
    // Reading the log also empties it, so this can answer only once for the same lines.
    auto logged = [](World& t) {
        for (const std::string& line : t.Log())
            if (line.find("reference size") != std::string::npos) return true;
        return false;
    };
    // A reference size that cannot be divided by sensibly must leave the scale at 1 and log a line
    // saying so, rather than spread a zero, negative or NaN scale through the layout.
    auto unscaled = [&](World& t, engine::UiSystem& ui, const Items&) {
        EXPECT_EQ(ui.scale(), 1.0f);
        EXPECT_TRUE(logged(t)) << "one line says why the canvas is not scaled";
    };
    struct Case {
        const char* name;
        std::function<void(World&)> setup;
        // Null when the checks common to all rows, in the loop below, are enough.
        std::function<void(World&, engine::UiSystem&, const Items&)> check;
    };
    const Case cases[] = {
        {"font size 1000", [](World& t) { t.Get<engine::Text>("Corner")->fontSize = 1000; },
         nullptr},
        {"largest font size",
         [](World& t) { t.Get<engine::Text>("Corner")->fontSize = 2147483647; }, nullptr},
        {"5,000 words wrap into the label and the rest is cut",
         [&](World& t) {
             t.Get<engine::Text>("OkLabel")->text = words;
             t.Find("OkLabel")->GetComponent<engine::Rect>()->size = {400, 200};
         },
         [&](World& t, engine::UiSystem&, const Items& items) {
             // The label's item is recognised by its centre lying inside the label's rectangle.
             // Its image must fit that rectangle yet fill over half its height, so the words were
             // wrapped and cut rather than squeezed onto one line.
             const engine::ScreenRect r = rectOf(t, "OkLabel");
             int labels = 0;
             for (const auto& item : items)
                 if (item.text &&
                     r.Contains(item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2)) {
                     ++labels;
                     EXPECT_LE(item.text->width, r.w);
                     EXPECT_LE(item.text->height, r.h);
                     EXPECT_GT(item.text->height, r.h / 2) << "several lines";
                 }
             EXPECT_EQ(labels, 1);
         }},
        {"5,000 words in a label as large as can be",
         [&](World& t) {
             t.Get<engine::Text>("OkLabel")->text = words;
             // 1e30 is a finite float but far beyond the range of int, so the image size has to be
             // limited before it is turned into whole pixels.
             t.Find("OkLabel")->GetComponent<engine::Rect>()->size = {1e30f, 1e30f};
         },
         nullptr},
        {"one word of 50,000 letters",
         [](World& t) { t.Get<engine::Text>("OkLabel")->text = std::string(50000, 'W'); }, nullptr},
        {"100,000 characters typed into a field",
         [](World& t) {
             auto* f = t.Get<engine::InputField>("Address");
             f->Focus();
             // Even turns insert a two-byte letter and odd turns a one-byte one, so a limit that
             // counted bytes could cut a letter in half.
             for (int i = 0; i < 100000; ++i) f->Insert(i % 2 ? "a" : "\u00e7");
         },
         [&](World& t, engine::UiSystem&, const Items& items) {
             auto* f = t.Get<engine::InputField>("Address");
             // 1,024 characters are 512 pairs of 2 + 1 bytes, 1,536 bytes in all.
             EXPECT_EQ(f->text.size(), 512u * 3) << "1,024 characters, no half ones";
             EXPECT_EQ(f->caret(), f->text.size());
             const engine::ScreenRect r = rectOf(t, "Address");
             bool caret = false;
             // The caret is the item without text that is exactly 2 wide.
             for (const auto& item : items)
                 if (!item.text && item.rect.w == 2) {
                     caret = true;
                     EXPECT_LE(item.rect.x, r.x + r.w) << "the field scrolls to its caret";
                 }
             EXPECT_TRUE(caret);
         }},
        {"canvas reference size 0",
         [](World& t) { t.Get<engine::Canvas>("Canvas")->referenceWidth = 0; }, unscaled},
        {"canvas reference size negative",
         [](World& t) { t.Get<engine::Canvas>("Canvas")->referenceHeight = -720; }, unscaled},
        {"canvas reference size NaN",
         [&](World& t) { t.Get<engine::Canvas>("Canvas")->referenceWidth = nan; }, unscaled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps one row's extreme values out of the next; the renderer is
        // shared by all of them.
        World t;
        t.Load("ui_panel");
        t.world().CreateObject("Camera").AddComponent<engine::Camera>();
        engine::UiSystem ui;
        engine::UiPainter painter;
        // The change must be in place before Layout, which works out the scale and the rectangles
        // from it.
        c.setup(t);
        Items items;
        ASSERT_NO_THROW({
            ui.Layout(t.world(), kW, kH);
            auto* f = t.Get<engine::InputField>("Address");
            if (f->focused()) t.world().time().unscaledTime = 0;  // the caret is on
            items = ui.Draw(t.world());
            painter.Paint(renderer, items);
            renderer.Render(t.world(), kW, kH);
        });
        int texts = 0;
        for (const auto& item : items) {
            // Items without text, such as the caret, have no image to measure.
            if (!item.text) continue;
            ++texts;
            EXPECT_GT(item.text->width, 0);
            EXPECT_LE(item.text->width, engine::Texture::MaxSize());
            EXPECT_LE(item.text->height, engine::Texture::MaxSize());
            // Four bytes a pixel, so a 10 by 20 image holds 800. The cast comes first so that the
            // product is computed in size_t and not in int.
            EXPECT_EQ(item.text->rgba.size(),
                      std::size_t(item.text->width) * item.text->height * 4);
        }
        EXPECT_GE(texts, 3) << "every label and the field still draw";
        if (c.check) c.check(t, ui, items);
        painter.Clear();
    }
}

TEST(TextRasterTest, NonBreakingSpaceIsAGlyphNotAGap) {
    if (engine::TextRaster::FontPath().empty()) GTEST_SKIP() << "no DejaVu Sans";
    // Currency texts put a no-break space between the sign and the number.
    const float plain = engine::TextRaster::Width("R$ 1.234,56", 28);
    const float nbsp = engine::TextRaster::Width("R$\u00A01.234,56", 28);
    EXPECT_GT(plain, 0);
    // Equal widths show that the no-break space advances just as a plain space does; a dropped
    // character or a substitute box of another width would fail here.
    EXPECT_EQ(nbsp, plain);
    const engine::TextImage& img = *engine::TextRaster::Get("Olá, ação!", 28, 0);
    EXPECT_GT(img.width, 0);
    EXPECT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width) * img.height * 4);
    // No TestWorld is used here, whose destructor would shut the raster down, so the test does it,
    // after its last look at the image.
    engine::TextRaster::Shutdown();
}

}  // namespace
