// Clicks reach a button only when it can be pressed; bound calls then listeners run, each
// under the failure rule.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

namespace {

// Each row after the first switches off one condition, so a refused click can be pinned on it. The
// return value and the listener's count are checked together: a refused click must return false
// and also run nothing.
TEST(ButtonTest, ClickReachesOnlyAnActiveEnabledInteractableButton) {
    struct Case {
        const char* what;
        bool parentActive, enabled, interactable, reaches;
    };
    for (const Case& c : {Case{"all set", true, true, true, true},
                          Case{"inactive parent", false, true, true, false},
                          Case{"disabled", true, false, true, false},
                          Case{"not interactable", true, true, false, false}}) {
        test::TestWorld t;
        engine::Object& parent = t.world().CreateObject("Panel");
        engine::Object& o = t.world().CreateObject("B", &parent);
        auto& b = o.AddComponent<engine::Button>();
        int clicks = 0;
        b.AddListener([&] { ++clicks; });
        // The button's own object stays switched on; only its parent goes off, so the click has to
        // look at the whole chain above it.
        parent.SetActive(c.parentActive);
        b.setEnabled(c.enabled);
        b.interactable = c.interactable;
        EXPECT_EQ(b.Click(), c.reaches) << c.what;
        EXPECT_EQ(clicks, c.reaches ? 1 : 0) << c.what;
    }
}

TEST(ButtonTest, BoundCallsRunBeforeListenersAndAFailureStopsOnlyItself) {
    test::TestWorld t;
    t.Load("button_calls");
    auto* b = t.Get<engine::Button>("Next");
    ASSERT_NE(b, nullptr);
    std::vector<std::string> order;
    b->AddListener([&] { order.push_back("first listener"); });
    b->AddListener([&] {
        order.push_back("failing listener");
        throw engine::MissingReference("Text");
    });
    b->AddListener([&] { order.push_back("last listener"); });
    // The frame after this lets the destruction finish, so the bound call aimed at this object
    // finds its target missing when the click comes.
    engine::Destroy(*t.Find("Gone"));
    t.Frames(1);
    // Drops what loading and destroying logged, so the two lines counted below come from the click
    // alone.
    t.Log();
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(order,
              (std::vector<std::string>{"first listener", "failing listener", "last listener"}));
    const auto log = t.Log();
    ASSERT_EQ(log.size(), 2u);
    // The bound call's line comes before the listener's, which is what shows that bound calls run
    // first.
    EXPECT_EQ(log[0], "Menu.ChangeScene: missing reference: bound target");
    EXPECT_EQ(log[1], "Button.onClick listener on Next: missing reference: Text");
    // The scene change asked for by the click is looked for only after another frame.
    t.Frames(1);
    EXPECT_EQ(t.world().activeScene(), "lifecycle_b") << "the live bound call still ran";
}

// The field keeps whatever it is given, and the clamp shows in drawnFraction(): 7 reads as 1 and
// -1 as 0. For a simple image the amount is ignored, so 0.5 still draws whole.
TEST(ImageTest, FilledImageDrawsItsClampedFill) {
    test::TestWorld t;
    auto& img = t.world().CreateObject("Bar").AddComponent<engine::Image>();
    img.fillAmount = 0.5f;
    EXPECT_EQ(img.drawnFraction(), 1.0f) << "a simple image is drawn whole";
    img.type = engine::Image::Type::Filled;
    EXPECT_EQ(img.drawnFraction(), 0.5f);
    img.fillAmount = 7;
    EXPECT_EQ(img.drawnFraction(), 1.0f);
    img.fillAmount = -1;
    EXPECT_EQ(img.drawnFraction(), 0.0f);
}

}  // namespace
