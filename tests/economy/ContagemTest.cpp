// The countdown: 10 off every fixed step, then the button, the count held at 1 and written with
// one decimal, again on every later step.
#include <gtest/gtest.h>

#include <string>

#include "economy/Contagem.h"
#include "engine/ui/Culture.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr float kStep = 0.02f;  // one fixed step a frame

class ContagemTest : public ::testing::Test {
protected:
    // The culture is shared by the whole process, so the old one is kept here and put back in
    // TearDown. Otherwise later tests would format numbers in the last culture set.
    void SetUp() override {
        saved_ = engine::Culture::Current();
        t_.Load("part_countdown");
    }
    void TearDown() override { engine::Culture::Set(saved_); }
    slammed::Contagem& Counter() { return *t_.Get<slammed::Contagem>("Counter"); }
    bool Shown() { return t_.Find("Go")->activeSelf(); }
    std::string Label() { return t_.Get<engine::Text>("Count")->text; }

    std::string saved_;
    test::TestWorld t_;
};

TEST_F(ContagemTest, FinishesAfterTheStepsItsStartNeeds) {
    struct Case {
        float start;
        int steps;
        const char* culture;
        const char* label;
    };
    // From 500, 49 steps leave 10 and the 50th reaches 0, which finishes. 11.5 falls to 1.5, which
    // is not yet the end, then to -8.5. Starts of 1, 0 and -40 finish on their first step.
    const Case cases[] = {{500, 50, "en-US", "1.0"},  {500, 50, "pt-BR", "1,0"},
                          {0, 1, "en-US", "1.0"},     {1, 1, "de-DE", "1,0"},
                          {11.5f, 2, "en-US", "1.0"}, {-40, 1, "en-US", "1.0"}};
    // One component serves all the cases, so count, button and label are put back each time.
    for (const Case& c : cases) {
        engine::Culture::Set(c.culture);
        Counter().NumeroContador = c.start;
        Counter().Botao->SetActive(false);
        Counter().TextoContador->text = "wait";
        for (int i = 1; i < c.steps; ++i) t_.Frames(1, kStep);
        EXPECT_FALSE(Shown()) << c.start;
        EXPECT_EQ(Label(), "wait") << c.start << ": the running count is not shown";
        t_.Frames(1, kStep);
        EXPECT_TRUE(Shown()) << c.start;
        EXPECT_EQ(Counter().NumeroContador, 1.0f) << c.start;
        EXPECT_EQ(Label(), c.label) << c.start;
    }
}

TEST_F(ContagemTest, OnceFinishedItShowsTheButtonAgainEveryStep) {
    // The step takes 1 down to -9, which finishes again and puts the count back to 1, so each
    // later step repeats the same end.
    Counter().NumeroContador = 1;
    t_.Frames(1, kStep);
    t_.Find("Go")->SetActive(false);
    t_.Frames(1, kStep);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Counter().NumeroContador, 1.0f);
}

TEST_F(ContagemTest, MissingReferencesStopAtTheirPlace) {
    // Without the button the count keeps falling; without the label it is still reset.
    Counter().NumeroContador = 1;
    Counter().Botao = {};
    t_.Frames(3, kStep);
    // Three steps of 10 from 1. Each stops at the missing button, before the reset and the label,
    // and logs a line.
    EXPECT_EQ(Counter().NumeroContador, -29.0f);
    EXPECT_EQ(Label(), "wait");

    Counter().Botao = engine::Ref<engine::Object>(*t_.Find("Go"));
    Counter().TextoContador = {};
    t_.Frames(1, kStep);
    EXPECT_TRUE(Shown());
    // The count went to -39, the button was shown and the count reset before the missing label
    // stopped the step. That order gives the fourth line.
    EXPECT_EQ(Counter().NumeroContador, 1.0f);
    const auto log = t_.Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_NE(log[3].find("Contagem.FixedUpdate"), std::string::npos) << log[3];
}

}  // namespace
