// The muffler: the exhaust's volume every frame, muffled until its button opens it.
#include <gtest/gtest.h>

#include "accessories/Abafador.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(AbafadorTest, ClicksSwitchTheLevelAndItWinsOverOtherWriters) {
    test::TestWorld t;
    t.Load("acc_muffler");
    auto* source = t.Get<engine::AudioSource>("Exhaust");
    auto* button = t.Get<engine::Button>("Abafar");
    t.Frames(1);
    EXPECT_EQ(source->volume, 0.1f);
    button->Click();
    t.Frames(1);
    EXPECT_EQ(source->volume, 1.0f);
    button->Click();
    t.Frames(1);
    EXPECT_EQ(source->volume, 0.1f);
    // Two clicks in one frame leave the level as it was.
    button->Click();
    button->Click();
    t.Frames(1);
    EXPECT_EQ(source->volume, 0.1f);
    // Another writer lasts until the muffler's next frame.
    source->volume = 0.5f;
    t.Frames(1);
    EXPECT_EQ(source->volume, 0.1f);
    EXPECT_EQ(t.Log(), std::vector<std::string>{});
}

TEST(AbafadorTest, WithoutItsButtonItStaysMuffled) {
    test::TestWorld t;
    t.Load("acc_muffler");
    auto* muffler = t.Get<slammed::Abafador>("Muffler");
    muffler->Botao = nullptr;
    muffler->Volume1 = 0.3f;
    t.Frames(2);
    EXPECT_EQ(t.Get<engine::AudioSource>("Exhaust")->volume, 0.3f);
    EXPECT_EQ(t.Log().size(), 1u);  // the Start that found no button
}

}  // namespace
