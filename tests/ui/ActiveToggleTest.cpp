// A button that switches an object on and off and says which.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(ActiveToggleTest, EachClickSwitchesTheTargetAndTheLabelSaysWhich) {
    test::TestWorld t;
    t.Load("ui_toggle");
    t.Frames(1);
    auto* label = t.Get<engine::Text>("Label");
    EXPECT_EQ(label->text, "on");
    t.Get<engine::Button>("Switch")->Click();
    EXPECT_FALSE(t.Find("Shadows")->activeSelf());
    EXPECT_EQ(label->text, "off");
    t.Get<engine::Button>("Switch")->Click();
    EXPECT_TRUE(t.Find("Shadows")->activeSelf());
    EXPECT_EQ(label->text, "on");

    t.Log();
    t.Get<engine::Button>("Broken")->Click();  // no target: that click stops, with a line
    EXPECT_EQ(t.Log().size(), 1u);
}

}  // namespace
