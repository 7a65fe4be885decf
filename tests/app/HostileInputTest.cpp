// Hostile input through the binary, as a player's or modder's file would reach it: each case
// ends in its documented error (exit 2, the place named) or runs within bounds (exit 0).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A row describes one complete run of the binary. The name also becomes part of the test's name
// and of its folder, so it must be unique and made of letters, digits or underscores.
struct Case {
    const char* name;
    std::string scene;   // written as NAME.json in a --scenes folder; empty: the shipped scenes
    std::string script;  // on standard input
    std::string args;    // extra options
    int status;
    std::string err;  // expected in standard error (empty: nothing to look for)
};

// GoogleTest finds this function through the argument's namespace and uses it to show the
// parameter. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The result is empty when the file cannot be opened, so a run that left no error text simply
// fails the search for the expected words.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Component(const std::string& type, const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": ")" + type + R"(", "fields": )" +
           fields + "}]}]}";
}

// A canvas with one label and one input field, with the given settings.
std::string Ui(const std::string& canvas, const std::string& text, const std::string& rect) {
    // The three settings are JSON objects pasted into the raw text as they are. The camera is
    // included so that the canvas belongs to a scene that can be drawn and captured.
    return R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": )" +
           canvas + R"(}], "children": [
        {"name": "Label", "components": [
          {"type": "Rect", "fields": )" +
           rect + R"(},
          {"type": "Text", "fields": )" +
           text + R"(}]}]}]})";
}

std::vector<Case> Cases() {
    // Five thousand times five characters gives a label of 25000 bytes, which the case with the
    // huge font lays out on a canvas of zero size.
    const std::string words = [] {
        std::string s;
        for (int i = 0; i < 5000; ++i) s += "word ";
        return s;
    }();
    // Several rows go just past a limit while the rest of the input stays valid, so only that
    // limit can be the cause: 9 << 20 blanks are 9 MiB against 8, and a name has 300 bytes against
    // 256. The escapes inside raw strings reach the JSON reader undecoded; it turns them into real
    // control characters, and the error must show them as visible text on one line. Rows with
    // status 0 hold odd values that the game has to accept.
    return {
        {"nested100000Deep", "{\"objects\": " + std::string(100000, '['), "frames 1\n", "", 2,
         "Hostile.json:1: nested deeper than 128 levels"},
        {"largerThanTheLimit", std::string(9 << 20, ' ') + R"({"objects": []})", "frames 1\n", "",
         2, "Hostile.json: is larger than the 8 MiB limit"},
        {"longObjectName", R"({"objects": [{"name": ")" + std::string(300, 'n') + R"("}]})",
         "frames 1\n", "", 2, "Hostile.json:1: object name of 300 bytes is longer than 256"},
        {"duplicateKey", R"({"objects": [{"name": "A",
          "name": "B"}]})",
         "frames 1\n", "", 2, "Hostile.json:2: duplicate key \"name\""},
        {"enumNumberNamingNoValue", Component("Text", R"({"alignment": 7})"), "frames 1\n", "", 2,
         "Hostile.json:1: object \"A\", component Text, field \"alignment\": number 7 names no "
         "value"},
        {"negativeEnumNumber", Component("Text", R"({"alignment": -1})"), "frames 1\n", "", 2,
         "names no value"},
        {"floatBeyond32Bits", Component("Canvas", R"({"referenceWidth": 1e39})"), "frames 1\n", "",
         2, "outside the 32-bit float range"},
        {"positionBeyond32Bits", R"({"objects": [{"name": "A", "position": [0, -1e39, 0]}]})",
         "frames 1\n", "", 2, "\"position\": number -1e+39 is outside the 32-bit float range"},
        {"meshSegmentsBeyondAMesh", Component("MeshRenderer", R"({"segments": 100000})"),
         "frames 1\n", "", 2, "integer 100000 is outside the range 3 to 256"},
        {"speakerBandsThatWouldStallEveryFrame",
         Component("AudioSourceGetSpectrumDataExample", R"({"samplesLength": 1000000000})"),
         "frames 1\n", "", 2, "integer 1000000000 is outside the range -2147483648 to 65536"},
        {"speakerNegativeBandsSearchNone",
         Component("AudioSourceGetSpectrumDataExample", R"({"samplesLength": -2147483648})"),
         "frames 2\n", "", 0, ""},
        {"controlCharactersInANameStayOnOneLine",
         Component("Efeito", R"({"shader": "shader:Grade\u0000\n\u001b[2J"})"), "frames 1\n", "", 2,
         "field \"shader\": no shader \"Grade\\x00\\n\\x1b[2J\" (NAME.vert"},
        {"tenKilobyteNameClippedInTheError",
         Component("Efeito", R"({"colorMaterial": "material:)" + std::string(10240, 'm') + "\"}"),
         "frames 1\n", "", 2, std::string(100, 'm') + "..."},
        {"templateCycle", Component("SpawnCar", R"({"Prefab": ["template:hostile_a"]})"),
         "frames 1\n", "", 2, "cycle of template references: hostile_a -> hostile_b -> hostile_a"},
        {"nullPrefabArraySpawnsNothing", Component("SpawnCar", R"({"Prefab": null})"),
         "frames 3\nprint scene\n", "", 0, ""},
        {"hugeFontManyWordsZeroCanvas",
         Ui(R"({"referenceWidth": 0, "referenceHeight": 0})",
            R"({"text": ")" + words + R"(", "fontSize": 1000})", R"({"size": [100000, 100000]})"),
         "frames 2\nscreenshot " + (fs::temp_directory_path() / "hostile-ui.png").string() + "\n",
         "", 0, ""},
        {"framesBeyondRange", "", "frames 1e300\n", "", 2, "-:1: N must be a whole number"},
        {"framesInHex", "", "frames 1\nframes 0x10\n", "", 2, "-:2: N must be a number"},
        {"secondsNaN", "", "seconds nan\n", "", 2, "-:1: S must be a finite number"},
        {"secondsThatWouldNeverEnd", "", "seconds 1e15\n", "", 2, "would run more than"},
        {"timeScaleBeyondTheCap", "", "timescale 1e9\n", "", 2, "-:1: X must be from 0 to 100"},
        {"screenshotToAFullDisk", "", "frames 1\nscreenshot /dev/full\n", "", 2,
         "-:2: screenshot: cannot write /dev/full completely"},
        {"stateValueBeyondAFloat", "", "set state DataGame Result 1e39\n", "", 2,
         "beyond the range of a 32-bit float"},
        {"dtNaN", "", "frames 1\n", "--dt nan", 2, "--dt: must be a finite number"},
        {"dtLongerThanTheLongestFrame", "", "frames 1\n", "--dt 1", 2,
         "the engine's longest frame"},
    };
}

class HostileInputTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The case name keeps the folders apart when cases run in parallel processes, and the
        // process id does the same for separate runs.
        dir_ = fs::temp_directory_path() /
               ("slammed-hostile-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "scenes");
        // Templates are {"object": {...}}: a -> b -> a.
        std::ofstream(dir_ / "scenes" / "hostile_a.json")
            << R"({"object": {"name": "A", "components": [{"type": "SpawnCar", "fields": )"
               R"({"Prefab": ["template:hostile_b"]}}]}})";
        // This second template points back to the first and so closes the loop. Both files are
        // written for every case, but they are reached only when a scene refers to them.
        std::ofstream(dir_ / "scenes" / "hostile_b.json")
            << R"({"object": {"name": "B", "components": [{"type": "SpawnCar", "fields": )"
               R"({"Prefab": ["template:hostile_a"]}}]}})";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(HostileInputTest, EndsInItsErrorOrRunsWithinBounds) {
    const Case& c = GetParam();
    std::string args = "--headless --script - --data-dir " + (dir_ / "data").string();
    // Without a scene of its own, a case starts on the shipped ones and its script or options
    // carry the hostile part. Otherwise the scene is saved as Hostile.json, the file name the
    // expected errors mention.
    if (!c.scene.empty()) {
        std::ofstream(dir_ / "scenes" / "Hostile.json") << c.scene;
        args += " --scenes " + (dir_ / "scenes").string() + " --scene Hostile";
    }
    args += " " + c.args;
    std::ofstream(dir_ / "script.txt") << c.script;
    // The timeout command ends a run after 60 seconds with its own exit code, 124. A hang
    // therefore fails the status check below instead of blocking the whole suite.
    const std::string cmd = "timeout 60 " + std::string(SLAMMED_BINARY) + " " + args + " < " +
                            (dir_ / "script.txt").string() + " > " + (dir_ / "out").string() +
                            " 2> " + (dir_ / "err").string();
    const int rc = std::system(cmd.c_str());
    const std::string err = Slurp(dir_ / "err");
    // This has to stop the test, because the exit code read on the next line is meaningful only
    // after a normal exit.
    ASSERT_TRUE(WIFEXITED(rc)) << "ended by a signal: " << err;
    EXPECT_EQ(WEXITSTATUS(rc), c.status) << err;
    // Only a part of the message is searched for, so a row can give just the words that matter. An
    // empty text would match anything, so it is skipped.
    if (!c.err.empty()) EXPECT_NE(err.find(c.err), std::string::npos) << err;
}

// The generator labels the tests with the case names instead of numbers, so a failing case can be
// picked out with a filter, and reordering the rows does not rename any test.
INSTANTIATE_TEST_SUITE_P(Cases, HostileInputTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
