// The game as a player's machine runs it: the binary, headless, on a fresh data folder.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/prefs/PreferenceStore.h"
#include "state/DataGame.h"
#include "state/DataGame1.h"
#include "state/KeyTable.h"

namespace fs = std::filesystem;

namespace {

// The status is the exit code, or -1 when the process waited for did not exit normally, a value no
// exit code can equal.
struct Result {
    int status;
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The data folder is made once per test and not between runs, so a second Run in the same test
// starts from what the first one saved. Tests that loop over cases share one save in this way.
class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("slammed-harness-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would bring its old save along, and
        // tests that expect zeros would then fail.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the game with `args`, the script on standard input.
    Result Run(const std::string& args, const std::string& script, const std::string& env = "") {
        std::ofstream(dir_ / "script.txt") << script;
        // The environment text is put directly before the binary's path, so it must end with a
        // space. The shell splits the arguments, so a value containing blanks would need its own
        // quotes.
        const std::string cmd = env + std::string(SLAMMED_BINARY) + " " + args + " < " +
                                (dir_ / "script.txt").string() + " > " + (dir_ / "out").string() +
                                " 2> " + (dir_ / "err").string();
        const int rc = std::system(cmd.c_str());
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Slurp(dir_ / "out"), Slurp(dir_ / "err")};
    }
    Result Headless(const std::string& script, const std::string& extra = "") {
        return Run("--headless --script - --data-dir " + (dir_ / "data").string() + " " + extra,
                   script);
    }
    fs::path dir_;
};

TEST_F(HarnessTest, FreshDataFolderGetsEveryKeyWithItsType) {
    std::string script = "frames 2\n";
    std::vector<std::string> keys;
    // A key found in both tables is kept once, at its first place. The script and the expected
    // text are both built from this list, so their lines come in the same order.
    for (const auto* table : {&slammed::DataGame::Keys(), &slammed::DataGame1::Keys()})
        for (const auto& row : *table)
            if (std::find(keys.begin(), keys.end(), row.key) == keys.end()) keys.push_back(row.key);
    // The rest of the test follows whatever the tables hold, so this fixed count is what notices a
    // key added or dropped. It has to change together with the tables.
    ASSERT_EQ(keys.size(), 54u);
    for (const auto& k : keys) script += "print pref " + k + "\n";
    const Result r = Headless(script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected;
    // The printed form tells the stored type: an integer zero prints as 0 and a float zero as 0.0.
    // The two keys named here are the integer ones.
    for (const auto& k : keys)
        expected +=
            "pref " + k + " = " + (k == "WheelTransform" || k == "SomObject" ? "0" : "0.0") + "\n";
    EXPECT_EQ(r.out, expected);
}

TEST_F(HarnessTest, StoredValuesPrintAsTheFloatsTheyAre) {
    {
        // The inner block ends the store's life before the game starts, so the game opens a file
        // that this process no longer holds.
        auto store = engine::PreferenceStore::Open((dir_ / "data" / "prefs.db").string());
        store->SetFloat("Dinheiro", 36000.0f);
        store->SetFloat("SuspensionCar", 0.1f);
        store->SetFloat("Carro5", 1.0f);
        store->SetInt("WheelTransform", 7);
    }
    const Result r = Headless(
        "frames 1\nprint pref Dinheiro\nprint pref SuspensionCar\nprint pref Nope\n"
        "print state\nprint state DataGame1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("pref Dinheiro = 36000.0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pref SuspensionCar = 0.1\n"), std::string::npos);
    EXPECT_NE(r.out.find("pref Nope = null\n"), std::string::npos);
    // One stored SuspensionCar fills both suspension fields, Dinheiro becomes Result and
    // WheelTransform becomes RodasIndex. The value 0.1 must print in its short form, not as the
    // longer decimal that a 32-bit float widened to a double would show.
    EXPECT_NE(
        r.out.find("state = {\"SuspensionRear\":0.1,\"SuspensionFront\":0.1,\"Result\":36000.0,"
                   "\"RodasIndex\":7,"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"Carro5Float\":1.0"), std::string::npos);
    // The other state class keeps 0.0 here although SuspensionCar holds 0.1, so loading the
    // preference must not spill over into it.
    EXPECT_NE(r.out.find("state DataGame1 = {\"SuspensionRear\":0.0,"), std::string::npos);
}

TEST_F(HarnessTest, ScriptErrorsNameTheirLineAndExitTwo) {
    struct Case {
        std::string script;
        std::string error;
    };
    // Both refused values lie close to allowed ones: 2147483648 is one above the largest int32,
    // and 1.0 is whole in value but not written as an integer.
    const std::string state =
        "DataGame.RodasIndex is an int32: VALUE must be a whole number "
        "from -2147483648 to 2147483647, got ";
    const Case cases[] = {
        {"frames 1\n# fine\nfly away\n", "-:3: unknown command \"fly\"\n"},
        {"frames x\n", "-:1: N must be a number, got \"x\"\n"},
        {"frames 1.5\n", "-:1: N must be a whole number, got \"1.5\"\n"},
        {"frames -1\n", "-:1: N must be a whole number, got \"-1\"\n"},
        {"frames 1e3\n", "-:1: N must be a whole number, got \"1e3\"\n"},
        {"frames 0x10\n", "-:1: N must be a number, got \"0x10\"\n"},
        {"frames +3\n", "-:1: N must be a number, got \"+3\"\n"},
        {"frames nan\n", "-:1: N must be a finite number, got \"nan\"\n"},
        {"frames 1000001\n", "-:1: N must be at most 1000000, got 1000001\n"},
        {"frames 99999999999999999999999\n",
         "-:1: N must be at most 1000000, got 99999999999999999999999\n"},
        {"seconds 1e15\n", "-:1: seconds 1e15 would run more than 1000000 frames\n"},
        {"seconds 1e400\n", "-:1: S is out of range, got \"1e400\"\n"},
        {"seconds inf\n", "-:1: S must be a finite number, got \"inf\"\n"},
        {"seconds -1\n", "-:1: S must not be negative\n"},
        {"hold q 2000000\n", "-:1: N must be at most 1000000, got 2000000\n"},
        {"timescale 101\n", "-:1: X must be from 0 to 100, got 101\n"},
        {"timescale -0.5\n", "-:1: X must be from 0 to 100, got -0.5\n"},
        {"timescale nan\n", "-:1: X must be a finite number, got \"nan\"\n"},
        {"set state Nope Result 1\n", "-:1: no state class \"Nope\"\n"},
        {"set state DataGame Nope 1\n", "-:1: DataGame has no field \"Nope\"\n"},
        {"set state DataGame RodasIndex 2147483648\n", "-:1: " + state + "\"2147483648\"\n"},
        {"set state DataGame RodasIndex 1.0\n", "-:1: " + state + "\"1.0\"\n"},
        {"set state DataGame Result 1e39\n",
         "-:1: DataGame.Result is a float: VALUE is beyond the range of a 32-bit float, got "
         "1e39\n"},
        {"set state DataGame Result nan\n",
         "-:1: DataGame.Result is a float: VALUE must be a finite number, got \"nan\"\n"},
        {"set state DataGame Carro1 1\n",
         "-:1: DataGame.Carro1 is a bool: VALUE must be true or false, got \"1\"\n"},
        {"set state DataGame Result\n", "-:1: usage: set state CLASS FIELD VALUE\n"},
        {"set money 5 5 5\n", "-:1: usage: set state CLASS FIELD VALUE\n"},
        {"frames 1\n" + std::string(70000, 'a') + "\n", "-:2: line longer than 65536 bytes\n"},
        {"click Nobody\n", "-:1: no object named \"Nobody\"\n"},
        {"click Title\n", "-:1: \"Title\" has no Button\n"},
        {"print field Data DataGame Nope\n", "-:1: DataGame has no field \"Nope\"\n"},
        {"print text \"open\n", "-:1: unclosed quote\n"},
        {"frames 2\nscreenshot /dev/full\n",
         "-:2: screenshot: cannot write /dev/full completely: No space left on device\n"},
    };
    for (const Case& c : cases) {
        const Result r =
            Run("--headless --script - --data-dir " + (dir_ / "data").string(), c.script);
        // Only the first 80 characters name the case, since one script contains a line of 70000
        // bytes.
        EXPECT_EQ(r.status, 2) << c.script.substr(0, 80);
        // The whole of standard error is compared, so an additional warning fails the case just as
        // a wrong message does.
        EXPECT_EQ(r.err, c.error) << c.script.substr(0, 80);
    }
}

TEST_F(HarnessTest, SetStateStartsARunFromGivenMoney) {
    // Result is set twice to show that the later value wins. RodasIndex takes the lowest int32,
    // which must be accepted because the range includes its ends, and -1e-3 shows that a float may
    // be written with an exponent.
    const Result r = Headless(
        "frames 1\nset state DataGame Result 0.1\nset state DataGame Result 36000\n"
        "set state DataGame RodasIndex -2147483648\nset state DataGame Carro5 true\n"
        "set state DataGame1 SuspensionRear -1e-3\nframes 1\nprint state\n"
        "print state DataGame1\nrestart\nprint state\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string set = "\"Result\":36000.0,\"RodasIndex\":-2147483648,";
    const auto first = r.out.find(set);
    EXPECT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Carro5\":true"), std::string::npos);
    EXPECT_NE(r.out.find("state DataGame1 = {\"SuspensionRear\":-0.001,"), std::string::npos);
    // The search resumes one character after the first match, so only the state printed after the
    // restart can be found. The values were set in memory and must be gone once the game has
    // started again.
    EXPECT_EQ(r.out.find(set, first + 1), std::string::npos) << "restart clears it";
}

TEST_F(HarnessTest, BadCommandLinesAreRefused) {
    fs::create_directories(dir_ / "folder");
    const std::string data = " --data-dir " + (dir_ / "data").string();
    struct Case {
        std::string args;
        std::string error;  // expected in stderr
    };
    // The accepted step runs from 0.0001 to 0.333333 seconds, so 0 and 1 fall outside on either
    // side. NaN and infinity are refused earlier, with a message about finite numbers. The folder
    // case uses a path that exists but cannot be read as a script.
    const Case cases[] = {
        {"--dt nan", "must be a finite number of seconds, got nan"},
        {"--dt inf", "must be a finite number of seconds"},
        {"--dt 1", "must be from 0.0001 to 0.333333 seconds"},
        {"--dt 0", "must be from 0.0001"},
        {"--quality Ultra", "--quality: Ultra not in {Low,Medium,High}"},
        {"--script " + (dir_ / "folder").string(), "it is a folder"},
    };
    for (const Case& c : cases) {
        const Result r = Run("--headless --frames 1" + data + " " + c.args, "");
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << ": " << r.err;
    }
    // The accepted names are tried as well, and the printed quality shows that the option reached
    // the running game instead of merely being parsed.
    for (const char* q : {"Low", "Medium", "High"}) {
        const Result r =
            Run("--headless --script -" + data + " --quality " + q, "frames 1\nprint quality\n");
        EXPECT_EQ(r.out, "quality = \"" + std::string(q) + "\"\n") << r.err;
    }
    // Frames up to the engine's longest are allowed.
    const Result r = Run("--headless --script - --dt 0.25" + data, "seconds 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(HarnessTest, BadSceneFileStopsTheGameWithItsPlace) {
    fs::create_directories(dir_ / "scenes");
    // The line breaks matter: the component opens on the third line, which is the place the error
    // has to name. Joining the pieces would change the expected "Start.json:3".
    std::ofstream(dir_ / "scenes" / "Start.json")
        << "{\"objects\": [\n {\"name\": \"A\", \"components\": [\n  {\"type\": \"LOAD\", "
           "\"fields\": {\"Speed\": 1}}]}]}";
    const Result r = Headless("frames 1\n", "--scenes " + (dir_ / "scenes").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Start.json:3: object \"A\", component LOAD: unknown field \"Speed\""),
              std::string::npos)
        << r.err;
    // A scene name that matches no file ends with the same exit code as a broken scene file.
    EXPECT_EQ(Headless("", "--scene Nowhere").status, 2);
}

TEST_F(HarnessTest, CorruptSaveIsMovedAsideAndTheGameStartsAfresh) {
    std::ofstream(dir_ / "data" / "prefs.db") << "this is not a database, just bytes";
    const Result r = Headless("frames 2\nprint pref Dinheiro\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Counting line breaks proves that the message is a single line, and so that the problem is
    // not reported again on later frames.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "said once: " << r.err;
    EXPECT_NE(r.err.find("prefs.db"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "pref Dinheiro = 0.0\n");
    int moved = 0;
    // The suffix after "prefs.db.corrupt-" is not known in advance, so the folder is searched.
    // Calling rfind with position 0 matches only at the start of the name. The bytes are compared
    // too, because the player's old file must be kept unchanged.
    for (const auto& e : fs::directory_iterator(dir_ / "data"))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) {
            ++moved;
            EXPECT_EQ(Slurp(e.path()), "this is not a database, just bytes");
        }
    EXPECT_EQ(moved, 1);
}

TEST_F(HarnessTest, MenuButtonsAndRestartFromDisk) {
    // A fresh save holds 0.0 for Carro1, so the final 1.0 was written during this run. Headless,
    // the Site button leaves a line in the log, which is how the test can check the address.
    const Result r = Headless(
        "frames 2\nclick Site\nframes 1\nprint log\nclick Jogar\nframes 6\nprint scene\n"
        "print active Car01\nrestart\nprint scene\nframes 2\nprint pref Carro1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "log = [\"open in browser: https://slammed.example.org/\"]\n"
              "scene = \"Garage\"\n"
              "active Car01 = true\n"
              "scene = \"Start\"\n"
              "pref Carro1 = 1.0\n");
}

TEST_F(HarnessTest, WithoutADisplayTheWindowedGameSaysSo) {
    // As on a server: no X or Wayland server, and no driver asked for. Frames are capped so a
    // machine that does have a display ends the run anyway.
    const std::string data = " --data-dir " + (dir_ / "data").string();
    // The variables are removed from the child's environment only, so a driver set for the test
    // run itself does not hide the error. The exit code is 1 here, distinct from the 2 given for a
    // bad command line.
    const Result r =
        Run("--frames 30" + data, "", "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY ");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("no display found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos);
    EXPECT_EQ(Run("--headless --frames 3" + data, "").status, 0);
    EXPECT_EQ(Run("--headless --dt 0" + data, "").status, 2);
}

TEST_F(HarnessTest, HeadlessScreenshotShowsTheMenuButtons) {
    // The shots folder is not created by the fixture, so the screenshot command has to create it.
    const fs::path png = dir_ / "shots" / "start.png";
    const Result r = Run("--headless --script - --data-dir " + (dir_ / "data").string(),
                         "frames 2\nscreenshot " + png.string() + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0, n = 0;
    // Asking for 3 channels makes stb_image return RGB whatever the file holds, so the pixel
    // arithmetic below does not depend on n. The deleter is stb_image's own, and it is not called
    // when loading fails and the pointer is null.
    std::unique_ptr<unsigned char, void (*)(void*)> px(
        stbi_load(png.string().c_str(), &w, &h, &n, 3), stbi_image_free);
    ASSERT_TRUE(px) << "no PNG at " << png;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // Rows are stored from the top, three bytes to a pixel: at(480, 465) starts at byte (465 *
    // 1280 + 480) * 3 = 1787040.
    auto at = [&](int x, int y) { return px.get() + (static_cast<std::size_t>(y) * w + x) * 3; };
    // The "Garagem" button: a dark panel near the bottom, with light text in its middle.
    const unsigned char* panel = at(480, 465);
    EXPECT_LT(panel[0] + panel[1] + panel[2], 200) << "the button's panel is dark";
    // The scanned area is 160 by 35 pixels, 5600 in total, and only 50 bright ones are exceeded as
    // the limit. That leaves room for changes in font or smoothing while an empty panel still
    // fails.
    int light = 0;
    for (int y = 475; y < 510; ++y)
        for (int x = 560; x < 720; ++x) light += at(x, y)[0] > 200;
    EXPECT_GT(light, 50) << "its label is drawn";
    const unsigned char* sky = at(20, 20);
    // Comparing blue with red, instead of testing one exact colour, lets the shade of the sky
    // change without breaking the test.
    EXPECT_GT(sky[2], sky[0]) << "the sky is blue above";
}

}  // namespace
