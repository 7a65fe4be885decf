// On-screen keys: a click presses a key in its frame; a finger on a hold key holds it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/KeyButton.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PointerEvent;
using Kind = engine::PointerEvent::Kind;

class KeyButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.Load("ui_keys");
        // Pointer events reach the UI in the input step, as in the game.
        t.world().SetInputHandler([this] {
            ui.Layout(t.world(), 1280, 720);
            ui.Pointer(pending);
            pending.clear();
        });
        t.Frames(1);
    }
    void Finger(Kind kind, const std::string& on, float dx = 0) {
        const engine::ScreenRect r = t.Find(on)->GetComponent<engine::Rect>()->screen();
        pending.push_back({kind, r.x + r.w / 2 + dx, r.y + r.h / 2, 7});
    }
    // Frames in which the key read (pressed, held).
    std::vector<std::pair<bool, bool>> Run(int frames, const char* key,
                                           std::function<void(int)> before) {
        std::vector<std::pair<bool, bool>> out;
        for (int f = 1; f <= frames; ++f) {
            before(f);
            t.Frames(1);
            out.push_back({t.world().input().down(key), t.world().input().held(key)});
        }
        return out;
    }
    test::TestWorld t;
    engine::UiSystem ui;
    std::vector<PointerEvent> pending;
};

using Reads = std::vector<std::pair<bool, bool>>;

TEST_F(KeyButtonTest, AClickPressesTheKeyInItsFrameOnly) {
    // A tap, then the harness's click.
    const Reads r = Run(4, "q", [this](int f) {
        if (f == 1) Finger(Kind::Down, "Left"), Finger(Kind::Up, "Left");
        if (f == 3) t.world().QueueGesture([this] { t.Get<engine::Button>("Left")->Click(); });
    });
    EXPECT_EQ(r, (Reads{{true, true}, {false, false}, {true, true}, {false, false}}));
}

TEST_F(KeyButtonTest, AFingerOnAHoldKeyHoldsItUntilItLetsGoOrSlidesOff) {
    const Reads r = Run(6, "s", [this](int f) {
        if (f == 1) Finger(Kind::Down, "Brake");
        if (f == 4) Finger(Kind::Up, "Brake");
    });
    // Like a key event, the hold shows from the frame after the finger came down.
    EXPECT_EQ(r, (Reads{{false, false},
                        {true, true},
                        {false, true},
                        {false, true},
                        {false, false},
                        {false, false}}));
    const Reads slide = Run(4, "s", [this](int f) {
        if (f == 1) Finger(Kind::Down, "Brake");
        if (f == 2) Finger(Kind::Move, "Brake", 400);  // off the button, still down
    });
    EXPECT_EQ(slide, (Reads{{false, false}, {true, true}, {false, false}, {false, false}}));
}

TEST_F(KeyButtonTest, AKeyHeldOnScreenAndOnTheKeyboardIsReleasedByBoth) {
    t.world().input().KeyDown("s");
    Finger(Kind::Down, "Brake");
    t.Frames(2);
    t.world().input().KeyUp("s");
    t.Frames(1);
    EXPECT_TRUE(t.world().input().held("s"));
    // Switching the control off lets go of its key.
    t.Find("Brake")->SetActive(false);
    t.Frames(1);
    EXPECT_FALSE(t.world().input().held("s"));
    EXPECT_EQ(t.Log(), std::vector<std::string>{});
}

}  // namespace
