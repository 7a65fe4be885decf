// The UI without a window: layout that scales with the window, pointer and touch on buttons,
// sliders and input fields, and what gets drawn.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PointerEvent;
using Kind = engine::PointerEvent::Kind;

// Drives the UI system headlessly: synthetic pointer events and key states go in, and component
// values, screen rectangles and draw items are checked. Googletest builds a fresh fixture for each
// test, so the loaded scene, focus and any held press never carry over. Tests begin with a layout
// at a chosen window size, because the pointer positions they send are in that window's
// coordinates. Pointer and key calls then change the widgets, and drawing reads the state they
// leave behind.
class UiSystemTest : public ::testing::Test {
protected:
    void SetUp() override { t.Load("ui_panel"); }
    void Layout(int w, int h) { ui.Layout(t.world(), w, h); }
    // Press and release go in as one batch at one point. The id tells pointers apart: 0 serves as
    // the mouse and another value as a finger.
    void Tap(float x, float y, long long id = 0) {
        ui.Pointer({{Kind::Down, x, y, id}, {Kind::Up, x, y, id}});
    }
    // Returns a copy, so call it again after another Layout to see the new position.
    engine::ScreenRect RectOf(const std::string& name) {
        return t.Find(name)->GetComponent<engine::Rect>()->screen();
    }
    test::TestWorld t;
    engine::UiSystem ui;
};

TEST_F(UiSystemTest, LayoutScalesWithTheWindowAndKeepsAnchors) {
    Layout(1280, 720);
    engine::ScreenRect ok = RectOf("Ok");
    EXPECT_FLOAT_EQ(ok.x, 640 - 100);  // centred, 200 wide
    EXPECT_FLOAT_EQ(ok.y, 360 - 30);
    EXPECT_FLOAT_EQ(ok.w, 200);
    Layout(2560, 1440);
    ok = RectOf("Ok");
    EXPECT_FLOAT_EQ(ok.w, 400) << "twice the window, twice the size";
    EXPECT_FLOAT_EQ(ok.x, 1280 - 200);
    // The corner label hangs on the top-right corner whatever the shape of the window.
    Layout(1600, 720);
    const engine::ScreenRect corner = RectOf("Corner");
    // Only the width grew, by 1.25, yet the margin stays 10 rather than 12.5.
    EXPECT_FLOAT_EQ(corner.x + corner.w, 1600 - 10);
    EXPECT_FLOAT_EQ(corner.y, 10);
}

TEST_F(UiSystemTest, TapClicksTheTopmostButtonOnlyWhenReleasedOverIt) {
    Layout(1280, 720);
    int ok = 0, cover = 0;
    t.Get<engine::Button>("Ok")->AddListener([&] { ++ok; });
    t.Get<engine::Button>("Cover")->AddListener([&] { ++cover; });
    Tap(640, 360);  // where Cover lies over Ok
    EXPECT_EQ(cover, 1);
    EXPECT_EQ(ok, 0);
    // Ok spans x 540 to 740, so 560 is 20 inside its left edge and clear of Cover.
    Tap(560, 360);  // Ok alone
    EXPECT_EQ(ok, 1);
    // Pressed on Ok, released elsewhere: no click.
    ui.Pointer({{Kind::Down, 560, 360, 0}, {Kind::Move, 100, 100, 0}, {Kind::Up, 100, 100, 0}});
    EXPECT_EQ(ok, 1);
    // A finger taps like the mouse.
    Tap(560, 360, 7);
    EXPECT_EQ(ok, 2);
    // No Layout follows, so the tap itself has to notice that the button is hidden.
    t.Find("Ok")->SetActive(false);
    Tap(560, 360);
    EXPECT_EQ(ok, 2) << "a hidden button takes no tap";
}

TEST_F(UiSystemTest, ButtonLooksFollowHoverAndPress) {
    Layout(1280, 720);
    auto* ok = t.Get<engine::Button>("Ok");
    EXPECT_EQ(ok->state(), engine::Button::State::Normal);
    ui.Pointer({{Kind::Move, 560, 360, 0}});
    EXPECT_EQ(ok->state(), engine::Button::State::Highlighted);
    ui.Pointer({{Kind::Down, 560, 360, 0}});
    EXPECT_EQ(ok->state(), engine::Button::State::Pressed);
    const auto items = ui.Draw(t.world());
    const engine::ScreenRect r = RectOf("Ok");
    bool tinted = false;
    // Text is skipped so that a label sharing the button's x and width cannot stand in for the
    // image.
    for (const auto& item : items)
        if (!item.text && item.rect.x == r.x && item.rect.w == r.w)
            tinted = item.color.x == ok->pressedColor.x * 0.2f;
    EXPECT_TRUE(tinted) << "the image is drawn in the pressed tint";
    // The pointer is still down here, so Disabled has to win over Pressed.
    ok->interactable = false;
    EXPECT_EQ(ok->state(), engine::Button::State::Disabled);
}

TEST_F(UiSystemTest, SliderDragsWithinItsRange) {
    Layout(1280, 720);
    auto* s = t.Get<engine::Slider>("Height");
    const engine::ScreenRect r = RectOf("Height");
    // The press alone sets the value: a quarter of the way along gives -1 + 0.75 = -0.25.
    ui.Pointer({{Kind::Down, r.x + r.w * 0.25f, r.y + 5, 0}});
    EXPECT_NEAR(s->Value(), -1 + 0.25f * 3, 1e-5f);  // range -1..2
    ui.Pointer({{Kind::Move, r.x + r.w * 2, r.y + 5, 0}});
    EXPECT_FLOAT_EQ(s->Value(), 2) << "dragging past the end stops at the end";
    // The move goes to the left edge, which would give -1 if the drag were still on.
    ui.Pointer({{Kind::Up, r.x + r.w * 2, r.y + 5, 0}, {Kind::Move, r.x, r.y, 0}});
    EXPECT_FLOAT_EQ(s->Value(), 2) << "released: moving no longer drags";
    s->SetMaxValue(1);
    EXPECT_FLOAT_EQ(s->Value(), 1) << "a new range clamps the value";
    s->SetValue(-5);
    EXPECT_FLOAT_EQ(s->Value(), -1);
}

TEST_F(UiSystemTest, InputFieldTakesFocusTypingPasteAndEdits) {
    Layout(1280, 720);
    auto* f = t.Get<engine::InputField>("Address");
    const engine::ScreenRect r = RectOf("Address");
    engine::InputState keys;
    ui.Keys(keys, "ignored", "");
    EXPECT_EQ(f->text, "") << "nothing reaches a field without focus";
    Tap(r.x + 5, r.y + 5);
    ASSERT_TRUE(f->focused());
    ui.Keys(keys, "https://exämple.org", "");
    EXPECT_EQ(f->text, "https://exämple.org");
    keys.KeyDown("backspace");
    keys.BeginFrame();
    ui.Keys(keys, "", "");
    EXPECT_EQ(f->text, "https://exämple.or");
    // Backspace is let go first, so the next frame holds only the paste shortcut.
    keys.KeyUp("backspace");
    keys.KeyDown("left ctrl");
    keys.KeyDown("v");
    keys.BeginFrame();
    ui.Keys(keys, "", "g/skin.png\nrest");
    EXPECT_EQ(f->text, "https://exämple.org/skin.pngrest")
        << "a line break is dropped from a paste";
    // 21 characters follow the 'ä', so the caret stops right behind it.
    for (int i = 0; i < 21; ++i) f->MoveCaret(-1);
    f->Backspace();  // removes the multi-byte 'ä' whole
    EXPECT_EQ(f->text, "https://exmple.org/skin.pngrest");
    Tap(10, 700);  // elsewhere
    EXPECT_FALSE(f->focused());
    f->characterLimit = 5;
    f->text.clear();
    f->Focus();
    // Seven characters in eight bytes; a limit on bytes would already stop after 'd'.
    f->Insert("äbcdefg");
    EXPECT_EQ(f->text, "äbcde") << "the limit counts characters, not bytes";
}

TEST_F(UiSystemTest, FilledImageDrawsTheLeftPartOfItsRect) {
    Layout(1280, 720);
    auto* bar = t.Get<engine::Image>("Bar");
    bar->type = engine::Image::Type::Filled;
    bar->fillMethod = engine::Image::FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    const engine::ScreenRect r = RectOf("Bar");
    // Without this flag the test would pass when no item matches, as the checks inside the loop
    // would never run.
    bool found = false;
    // The width is what is being tested, so the bar is picked out by y, height and colour instead.
    for (const auto& item : ui.Draw(t.world()))
        if (!item.text && item.rect.y == r.y && item.rect.h == r.h && item.color.y == 0.8f) {
            found = true;
            EXPECT_FLOAT_EQ(item.rect.x, r.x);
            EXPECT_FLOAT_EQ(item.rect.w, r.w / 2);
        }
    EXPECT_TRUE(found);
}

}  // namespace
