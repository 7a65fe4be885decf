// The shipped garage through the binary, headless, on a fresh data folder: the purchase road,
// the wheel buttons, the suspension slider and the compact shop's scene.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Reads the file byte for byte, so it serves for PNG pictures as well as for text. A file that
// cannot be opened gives an empty string instead of an error, because inserting from an unopened
// buffer adds nothing.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The process id and the test's name go into the folder name, so tests running side by side do not
// share a save. The game gets only the data subfolder; the script and the captured output sit
// beside it.
class GarageSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("slammed-garage-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the script from the menu; the loading screen takes the garage in.
    std::string Play(const std::string& script) {
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the shell opens it as input.
        std::ofstream(dir_ / "script.txt") << "click Jogar\nseconds 7\n" << script;
        // The culture is fixed because the purchase test compares formatted money, "$40,000", as
        // text.
        const std::string cmd = std::string(SLAMMED_BINARY) + " --headless --culture en-US" +
                                " --script - --data-dir " + (dir_ / "data").string() + " < " +
                                (dir_ / "script.txt").string() + " > " + (dir_ / "out").string() +
                                " 2> " + (dir_ / "err").string();
        // std::system returns a wait status, not an exit code, so WIFEXITED has to hold before
        // WEXITSTATUS means anything. The check is an EXPECT because an ASSERT cannot be used in a
        // function that returns a value.
        const int rc = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << Slurp(dir_ / "err");
        return Slurp(dir_ / "out");
    }
    fs::path dir_;
};

// The height in a `print transform` line.
float BodyHeight(const std::string& line) {
    // The capture is the second number of the array: "position":[1,2.5,3] gives 2.5. Without a
    // match the test is marked failed and the height is 0, so std::stof does not meet an empty
    // match.
    std::smatch m;
    EXPECT_TRUE(std::regex_search(line, m, std::regex(R"("position":\[[^,]+,([^,]+),)"))) << line;
    return m.empty() ? 0 : std::stof(m[1]);
}

std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

TEST_F(GarageSceneTest, PurchaseRoadSurvivesARestart) {
    // One Proximo before the notice and three after it lead from car 1 to car 5. After the restart
    // the same four clicks are needed, and Comprar05 must then stay hidden because the purchase
    // was read back from disk.
    const std::string out = Play(
        // With no money car 2's notice shows, and its close button hides it.
        "print scene\nclick Proximo\nframes 1\nclick Comprar02\nframes 1\n"
        "print active SemDinheiro02\nclick Fechar\nframes 1\nprint active SemDinheiro02\n"
        "set state DataGame Result 20000\nclick Pagamento\nframes 1\n"
        "click Proximo\nframes 1\nclick Proximo\nframes 1\n"
        "click Proximo\nframes 1\nprint active Car05\nprint active Comprar05\nprint text Preco\n"
        "click Comprar05\nframes 2\nprint active Comprar05\nprint text Dinheiro\n"
        "restart\nframes 3\nprint pref Carro5\nprint pref Dinheiro\n"
        "click Jogar\nseconds 7\nclick Proximo\nframes 1\nclick Proximo\nframes 1\n"
        "click Proximo\nframes 1\nclick Proximo\nframes 2\nprint active Comprar05\n"
        "click Comecar\nframes 3\nprint scene\nprint active Car05\n");
    EXPECT_EQ(out,
              "scene = \"Garage\"\n"
              "active SemDinheiro02 = true\n"
              "active SemDinheiro02 = false\n"
              "active Car05 = true\n"
              "active Comprar05 = true\n"
              "text Preco = \"15000\"\n"
              "active Comprar05 = false\n"
              "text Dinheiro = \"$40,000\"\n"
              "pref Carro5 = 1.0\n"
              "pref Dinheiro = 40000.0\n"
              "active Comprar05 = false\n"
              "scene = \"Exibicao\"\n"
              "active Car05 = true\n");
}

TEST_F(GarageSceneTest, WheelButtonsChangeTheSetShownAndWrap) {
    // The same frame drawn twice is the same picture, so a changed picture is a changed set.
    const std::string a = (dir_ / "a.png").string(), a2 = (dir_ / "a2.png").string(),
                      b = (dir_ / "b.png").string(), c = (dir_ / "c.png").string();
    // One step forward and two back take the index from 0 to 1, to 0 and then to 14. The
    // two-second wait comes first because a car still moving would change the picture without any
    // change of wheels.
    const auto lines =
        Lines(Play("seconds 2\nscreenshot " + a + "\nframes 1\nscreenshot " + a2 + "\n" +
                   "click RodaProxima\nframes 2\nscreenshot " + b + "\nprint scene\n" +
                   "click RodaAnterior\nframes 1\nclick RodaAnterior\nframes 2\nscreenshot " + c +
                   "\nprint state\n"));
    ASSERT_EQ(lines.size(), 2u);
    // Comparing inside EXPECT_TRUE keeps the PNG bytes out of the failure message, which EXPECT_EQ
    // would print.
    EXPECT_TRUE(Slurp(a) == Slurp(a2)) << "the car has settled";
    EXPECT_TRUE(Slurp(a) != Slurp(b)) << "the second set is shown";
    EXPECT_TRUE(Slurp(b) != Slurp(c) && Slurp(a) != Slurp(c)) << "and then the last";
    EXPECT_NE(lines[1].find("\"RodasIndex\":14,"), std::string::npos) << "wrapped to the last set";
}

TEST_F(GarageSceneTest, SuspensionSliderLowersAndRaisesTheBody) {
    // The two seconds after a slider move let the body come to rest before its height is read. The
    // value is saved at 0.3 and the slider then lowered, so the last height also shows that saving
    // does not hold the body up.
    const auto lines =
        Lines(Play("slider Suspensao -0.3\nseconds 2\nprint transform Chassi\n"
                   "slider Suspensao 0.3\nseconds 2\nprint transform Chassi\n"
                   "click SalvarSuspensao\nframes 1\nprint pref SuspensionCar\n"
                   "slider Suspensao -0.3\nseconds 2\nprint transform Chassi\n"));
    ASSERT_EQ(lines.size(), 4u);
    const float low = BodyHeight(lines[0]), high = BodyHeight(lines[1]);
    EXPECT_GT(high - low, 0.2f) << "visibly higher";
    EXPECT_EQ(lines[2], "pref SuspensionCar = 0.3");
    EXPECT_NEAR(BodyHeight(lines[3]), low, 0.01f) << "and down again, settled";
}

TEST_F(GarageSceneTest, CompactShopOpensFromTheMenuAndFromTheGarage) {
    // Play leaves the game in the garage, so Compacta is clicked there. Voltar then leaves the
    // shop and LojaCompacta opens it again, which has to end in the same scene.
    const std::string out = Play(
        "click Compacta\nframes 3\nprint scene\nprint active Car01\nprint text Preco\n"
        "click Voltar\nframes 3\nclick LojaCompacta\nframes 3\nprint scene\n");
    EXPECT_EQ(out,
              "scene = \"GaragemCompacta\"\n"
              "active Car01 = true\n"
              "text Preco = \"0\"\n"
              "scene = \"GaragemCompacta\"\n");
}
