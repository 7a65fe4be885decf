// A spawned template puts its own calls on a button of the scene; once the template's object is
// inactive or gone, the button calls nothing of it.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "state/DataGame.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(ClickBindingTest, ASceneButtonRunsTheTemplatesCallsWhileItIsThere) {
    test::TestWorld t;
    t.Load("click_host");
    engine::Object& wallet = engine::Instantiate(t.library().FindTemplate("click_bind"));
    t.Frames(1);
    auto* pay = t.Get<engine::Button>("Pay");
    const double before = slammed::DataGame::Result;

    pay->Click();
    const double paid = slammed::DataGame::Result - before;
    EXPECT_GT(paid, 0);

    wallet.SetActive(false);
    pay->Click();
    EXPECT_EQ(slammed::DataGame::Result, before + paid) << "inactive: not called";

    wallet.SetActive(true);
    engine::Destroy(wallet);
    t.Frames(1);
    pay->Click();
    EXPECT_EQ(slammed::DataGame::Result, before + paid) << "destroyed: not called";
    EXPECT_TRUE(t.Log().empty());
}

TEST(ClickBindingTest, WithoutTheSceneButtonNothingIsBound) {
    test::TestWorld t;
    t.Load("box_scene_ref_none");
    engine::Instantiate(t.library().FindTemplate("click_bind"));
    t.Frames(1);
    EXPECT_TRUE(t.Log().empty()) << "a scene without the button does not offer it";
}

}  // namespace
