// The six hinged panels: a click flips the pose, each frame eases by the frame time.
#include <gtest/gtest.h>

#include <string>

#include "accessories/Panel.h"
#include "engine/ui/Button.h"
#include "tests/support/Panels.h"
#include "tests/support/TestWorld.h"

using engine::Quat;
using slammed::Panel;

namespace {

using test::kPanels;

// Degrees the hinge has turned from closed (the fixture opens each to 90 about Y).
float Opened(test::TestWorld& t, const std::string& type) {
    return Quat::Angle(t.Find("Hinge" + type)->transform().localRotation(), Quat{});
}

void Click(test::TestWorld& t, const std::string& button) {
    ASSERT_TRUE(t.Get<engine::Button>(button)->Click()) << button;
}

TEST(PanelTest, OneSecondAfterAClickCoversAboutTwoThirdsAtAnySteadyRate) {
    for (int fps : {30, 60}) {
        test::TestWorld t;
        t.Load("acc_panels");
        t.Frames(1, 1.0f / fps);  // Start wires the buttons
        Click(t, "CAPO1");
        t.Frames(fps, 1.0f / fps);
        const float share = Opened(t, "CAPO") / 90;
        EXPECT_GT(share, 0.6f) << fps << " fps";
        EXPECT_LT(share, 0.7f) << fps << " fps";
        // A second click turns it back from where it is.
        Click(t, "CAPO1");
        t.Frames(fps, 1.0f / fps);
        EXPECT_LT(Opened(t, "CAPO") / 90, share * 0.4f) << fps << " fps";
        EXPECT_EQ(t.Log(), std::vector<std::string>{});
    }
}

TEST(PanelTest, ALongFrameLandsExactlyAndAStoppedClockFreezes) {
    test::TestWorld t;
    t.Load("acc_panels");
    t.Frames(1);
    Click(t, "PortaUno");
    t.world().time().timeScale = 0;
    t.Frames(10);
    EXPECT_EQ(Opened(t, "PortaMalaUno"), 0);
    t.world().time().timeScale = 60;  // one frame of 1/60 s is a whole second
    t.Frames(1);
    EXPECT_EQ(t.Find("HingePortaMalaUno")->transform().localRotation(), Quat::Euler(0, 90, 0));
    t.world().time().timeScale = 100;  // and more than a second lands on it as well
    Click(t, "PortaUno");
    t.Frames(1);
    EXPECT_EQ(t.Find("HingePortaMalaUno")->transform().localRotation(), Quat::Euler(0, 0, 0));
}

TEST(PanelTest, EachPanelAnswersOnlyItsOwnButtonAndTwoClicksCancel) {
    test::TestWorld t;
    t.Load("acc_panels");
    t.Frames(1);
    for (const auto& [type, button] : kPanels) {
        Click(t, button);
        t.Frames(5);
        for (const auto& [other, _] : kPanels) {
            auto* panel =
                static_cast<Panel*>(t.Find(std::string("Car") + other)->GetComponentByType(other));
            ASSERT_NE(panel, nullptr) << other;
            EXPECT_EQ(panel->isOpened, std::string(other) == type) << button << " moved " << other;
            EXPECT_EQ(Opened(t, other) > 1, std::string(other) == type)
                << button << " moved " << other;
        }
        // Two clicks in one frame leave the flag as it was.
        Click(t, button);
        Click(t, button);
        t.Frames(1);
        EXPECT_TRUE(static_cast<Panel*>(t.Find(std::string("Car") + type)->GetComponentByType(type))
                        ->isOpened);
        Click(t, button);
        t.world().time().timeScale = 60;
        t.Frames(1);
        t.world().time().timeScale = 1;
        EXPECT_EQ(Opened(t, type), 0) << type;
    }
}

TEST(PanelTest, WithoutItsButtonOrItsPartThePanelStaysQuiet) {
    test::TestWorld t;
    engine::Object& car = t.world().CreateObject("Car");
    engine::Object& hinge = t.world().CreateObject("Hinge", &car);
    hinge.transform().setLocalRotation(Quat::Euler(0, 40, 0));
    auto& lonely = car.AddComponent<slammed::CAPO>();
    lonely.PortaMalas = hinge.transform();
    engine::Object& other = t.world().CreateObject("Other");
    auto& partless = other.AddComponent<slammed::PORTADIREITA>();
    t.Frames(2);
    // No "CAPO1" anywhere: unwired, yet it still eases towards the closed pose.
    EXPECT_FALSE(lonely.myButton);
    EXPECT_LT(Quat::Angle(hinge.transform().localRotation(), Quat{}), 40);
    EXPECT_FALSE(partless.isOpened);
    EXPECT_EQ(t.Log(), std::vector<std::string>{});
}

}  // namespace
