// The money label: shown in the culture's currency form and saved every frame; the payment and
// the two keys change the money, which the next frame shows and saves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "economy/Dinheiro.h"
#include "engine/ui/Button.h"
#include "engine/ui/Culture.h"
#include "state/DataGame.h"
#include "tests/support/TestWorld.h"

using slammed::DataGame;

namespace {

class DinheiroTest : public ::testing::Test {
protected:
    // The culture is set before the load, so the first label is already in en-US. The frame
    // matters too: a test that set Result before the store was read could have its value
    // overwritten.
    void SetUp() override {
        saved_ = engine::Culture::Current();
        engine::Culture::Set("en-US");
        t_.Load("part_money");
        t_.Frames(1);  // the data object has loaded the store
    }
    void TearDown() override { engine::Culture::Set(saved_); }

    std::string Label() { return t_.Get<engine::Text>("MoneyLabel")->text; }
    // The fallback of -1 tells a key that was never saved from a saved 0.
    float Saved() { return t_.prefs().GetFloat("Dinheiro", -1); }

    std::string saved_;
    test::TestWorld t_;
};

TEST_F(DinheiroTest, FreshStoreShowsAndSavesNoMoney) {
    EXPECT_EQ(Label(), "$0");
    EXPECT_EQ(t_.prefs().typeOf("Dinheiro"), engine::PrefType::Float);
    EXPECT_EQ(Saved(), 0.0f);
    EXPECT_TRUE(t_.Log().empty());
}

TEST_F(DinheiroTest, PaymentAndKeysShowAndSaveOnTheNextFrame) {
    struct Case {
        const char* what;
        float start;
        bool pay;
        const char* keys;  // pressed together in one frame
        float want;
        const char* label;
    };
    // The payment adds 35,000, "e" adds 10,000 and "t" takes 1,000,000. Together the keys give
    // 1,000 + 10,000 - 1,000,000 = -989,000, and nothing stops the money at zero.
    const Case cases[] = {
        {"payment on 1,000", 1000, true, "", 36000, "$36,000"},
        {"e", 1000, false, "e", 11000, "$11,000"},
        {"t below a million", 5000, false, "t", -995000, "-$995,000"},
        {"e then t in one frame", 1000, false, "et", -989000, "-$989,000"},
    };
    for (const Case& c : cases) {
        DataGame::Result = c.start;
        // Lets the start value be shown and saved first, so the check after the keys has a known
        // earlier value to compare with.
        t_.Frames(1);
        if (c.pay) {
            ASSERT_TRUE(t_.Get<engine::Button>("Pay")->Click()) << c.what;
        }
        // All keys are queued before the frame runs, so "et" is seen as two presses in the same
        // frame.
        for (const char* k = c.keys; *k; ++k) t_.world().input().HoldFor(std::string(1, *k), 1);
        t_.Frames(1);
        EXPECT_EQ(DataGame::Result, c.want) << c.what;
        if (!c.pay) {
            // The refresh runs before the keys are read, so this frame still saved the old money.
            EXPECT_EQ(Saved(), c.start) << c.what << ": a key shows on the frame after";
        }
        t_.Frames(1);
        EXPECT_EQ(Label(), c.label) << c.what;
        EXPECT_EQ(Saved(), c.want) << c.what;
    }
}

TEST_F(DinheiroTest, MissingLabelStopsTheRefreshButKeepsTheMoneySaved) {
    t_.Find("Money")->SetActive(false);
    t_.Find("NoLabel")->SetActive(true);
    DataGame::Result = 1234;
    // The key is pressed only to prove that it has no effect: the missing label ends the update
    // before the keys are read, and 1234 stays.
    t_.world().input().HoldFor("e", 1);
    t_.Frames(1);
    const auto log = t_.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Dinheiro.Update"), std::string::npos) << log[0];
    EXPECT_EQ(Saved(), 1234.0f);           // saved all the same
    EXPECT_EQ(DataGame::Result, 1234.0f);  // the keys are not reached
}

// The whole road through the game binary: fresh data folder, pay, lose money with "t",
// restart, and the label and the store hold what remained, in pt-BR.
TEST(DinheiroHarnessTest, PaidMoneySurvivesARestartInTheCultureOfTheCommandLine) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("slammed-money-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The script goes from 1000 to 36000 with the payment, then to -964000 with "t". The label
    // after the restart can only come from the store.
    std::ofstream(dir / "script.txt") << "frames 1\nprint text MoneyLabel\n"
                                         "set state DataGame Result 1000\nclick Pay\nframes 2\n"
                                         "print text MoneyLabel\nprint pref Dinheiro\n"
                                         "press t\nframes 2\nprint pref Dinheiro\n"
                                         "restart\nframes 1\nprint text MoneyLabel\n";
    // The script is fed through standard input, and both output streams go to one file, so an
    // error message also shows up in the comparison.
    const std::string cmd =
        std::string(SLAMMED_BINARY) + " --headless --script - --scenes " + test::FixturesDir() +
        " --scene part_money --culture pt-BR --data-dir " + (dir / "data").string() + " < " +
        (dir / "script.txt").string() + " > " + (dir / "out").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::stringstream out;
    out << std::ifstream(dir / "out").rdbuf();
    // Removed before the assertions, since a failed ASSERT leaves the test at once and would leave
    // the folder behind.
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << out.str();
    // The two escaped bytes are a no-break space in UTF-8. The literals are split after them
    // because a hex escape takes in every hex digit that follows, and the amount begins with one.
    EXPECT_EQ(out.str(),
              "text MoneyLabel = \"R$\xc2\xa0"
              "0\"\n"
              "text MoneyLabel = \"R$\xc2\xa0"
              "36.000\"\n"
              "pref Dinheiro = 36000.0\n"
              "pref Dinheiro = -964000.0\n"
              "text MoneyLabel = \"-R$\xc2\xa0"
              "964.000\"\n");
}

}  // namespace
