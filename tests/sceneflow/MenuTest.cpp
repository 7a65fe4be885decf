// Menu and level buttons load the named scene at the end of the frame, replacing what is
// loaded; link buttons hand their address to the browser and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/net/OpenUrl.h"
#include "engine/ui/Button.h"
#include "garage/Rotacao.h"
#include "state/DataGame.h"
#include "state/DataGame1.h"
#include "tests/support/TestWorld.h"

using engine::Object;
using engine::Ref;
using Strings = std::vector<std::string>;

namespace {

// Counts the objects instead of finding one, so that a second copy shows. Destroyed objects that
// are still in the list are left out.
int Alive(test::TestWorld& t, const std::string& name) {
    return static_cast<int>(
        std::count_if(t.world().objects().begin(), t.world().objects().end(),
                      [&](const auto& o) { return !o->destroyed() && o->name() == name; }));
}

// An ASSERT in a helper returns from the helper only. A missing button therefore fails here
// without a crash, and the calling test goes on.
void Click(test::TestWorld& t, const std::string& button) {
    auto* b = t.Get<engine::Button>(button);
    ASSERT_NE(b, nullptr) << button;
    EXPECT_TRUE(b->Click()) << button;
}

TEST(MenuTest, ButtonsLoadTheNamedSceneAtTheEndOfTheFrame) {
    for (const char* button : {"ToTarget", "LevelToTarget"}) {
        test::TestWorld t;
        t.Load("part_menu");
        t.Frames(1);
        ASSERT_EQ(Alive(t, "CarA"), 1) << "the spawner made its car";
        // A Ref turns false when its object is destroyed, so it can be tested after the load, when
        // a raw pointer would dangle.
        Ref<Object> nav(t.Find("Nav"));
        Click(t, button);
        // The click only asks for the load. Until the frame ends, the old scene and its objects
        // must stay usable.
        EXPECT_EQ(t.world().activeScene(), "part_menu") << button << ": not at once";
        EXPECT_TRUE(nav) << button;
        t.Frames(1);
        EXPECT_EQ(t.world().activeScene(), "part_target") << button;
        EXPECT_NE(t.Find("Target"), nullptr) << button;
        EXPECT_FALSE(nav) << button;
        EXPECT_EQ(Alive(t, "CarA"), 0) << button << ": objects made at run time go too";
        // The target scene's one object is all that remains, so nothing of the menu leaked
        // through.
        EXPECT_EQ(t.world().objects().size(), 1u) << button;
    }
}

TEST(MenuTest, NamingTheCurrentSceneReloadsItFromScratch) {
    for (const char* button : {"Reload", "LevelReload"}) {
        test::TestWorld t;
        t.Load("part_menu");
        t.Frames(3);
        auto* spin = t.Get<slammed::Rotacao>("Spinner");
        // Differs from the 5 in the scene file, so a spinner that was kept instead of rebuilt
        // would show.
        spin->velocidade = 99;
        Ref<slammed::Rotacao> oldSpin(spin);
        Ref<Object> oldCar(t.Find("CarA"));
        // The scene's name is the same before and after a reload, so this counter is what tells a
        // reload from no load at all.
        const int generation = t.world().sceneGeneration();

        Click(t, button);
        t.Frames(1);
        EXPECT_EQ(t.world().activeScene(), "part_menu") << button;
        EXPECT_EQ(t.world().sceneGeneration(), generation + 1) << button;
        EXPECT_FALSE(oldSpin) << button;
        EXPECT_FALSE(oldCar) << button;
        auto* fresh = t.Get<slammed::Rotacao>("Spinner");
        ASSERT_NE(fresh, nullptr) << button;
        EXPECT_EQ(fresh->velocidade, 5.0f) << button << ": the value from the scene file";

        // The reload came at the end of the last frame, so the new spawner gets its Start in this
        // one. A count of 2 would mean that the old car survived.
        t.Frames(1);
        EXPECT_EQ(Alive(t, "CarA"), 1) << button << ": the new spawner started and made one car";
        EXPECT_EQ(t.Log(), Strings{}) << button;
    }
}

TEST(MenuTest, AnUnknownSceneChangesNothing) {
    for (const char* button : {"ToNowhere", "LevelToNowhere"}) {
        test::TestWorld t;
        t.Load("part_menu");
        t.Frames(1);
        Ref<Object> nav(t.Find("Nav"));
        const int generation = t.world().sceneGeneration();
        Click(t, button);
        // One frame for the request to be handled, and one more to show that nothing follows late.
        t.Frames(2);
        EXPECT_EQ(t.world().activeScene(), "part_menu") << button;
        EXPECT_EQ(t.world().sceneGeneration(), generation) << button;
        EXPECT_TRUE(nav) << button;
        EXPECT_EQ(Alive(t, "CarA"), 1) << button;
        const Strings log = t.Log();
        // Exactly one line: the failed request is reported once, with the scene's name, and not
        // again in the second frame.
        ASSERT_EQ(log.size(), 1u) << button;
        EXPECT_NE(log[0].find("part_nope"), std::string::npos) << log[0];
    }
}

// Replaces the engine's URL opener with one that records each address, so the tests see what would
// be opened and no browser starts.
class MenuLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The recording function holds a pointer to this fixture, so it must not stay installed after
    // the fixture is gone.
    void TearDown() override { engine::SetUrlOpener(nullptr); }

    test::TestWorld t;
    Strings opened;
};

TEST_F(MenuLinkTest, LinkButtonHandsTheAddressToTheBrowserAndLeavesTheGameAlone) {
    t.Load("part_menu");
    t.Frames(1);
    // Values other than zero, so that a click which reset the static game data would show below.
    slammed::DataGame::Result = 500.0f;
    slammed::DataGame::SelectionIndexCar = 2;
    slammed::DataGame1::Cash = 7.0f;
    Ref<Object> nav(t.Find("Nav"));
    const int generation = t.world().sceneGeneration();

    Click(t, "Site");
    t.Frames(2);
    // Compares the whole list: the address arrives once, with its query part intact.
    EXPECT_EQ(opened, Strings{"https://example.org/slammed?from=menu"});
    EXPECT_EQ(t.Log(), Strings{});
    EXPECT_EQ(t.world().activeScene(), "part_menu");
    EXPECT_EQ(t.world().sceneGeneration(), generation);
    EXPECT_TRUE(nav);
    EXPECT_EQ(slammed::DataGame::Result, 500.0f);
    EXPECT_EQ(slammed::DataGame::SelectionIndexCar, 2);
    EXPECT_EQ(slammed::DataGame1::Cash, 7.0f);
    // The store was empty and stays so, which shows that a link click saves nothing.
    EXPECT_EQ(t.prefs().keys(), Strings{});
}

// The check comes before the opener: a file address never reaches it, and the one log line names
// both the address and the rule.
TEST_F(MenuLinkTest, LinkButtonRefusesAnAddressThatIsNotAWebPage) {
    t.Load("part_menu");
    t.Frames(1);
    Click(t, "BadLink");
    EXPECT_EQ(opened, Strings{});
    const Strings log = t.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("file:///etc/passwd"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("only http and https"), std::string::npos) << log[0];
}

}  // namespace
