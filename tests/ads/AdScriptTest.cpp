// The game's own demo ads through the script harness: a video watched to the end, one skipped
// with its button, none at all offline, and a card closed by name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// Each case is a separate run of the binary on a fixture scene, judged by its exit status and its
// exact output. Nothing held in memory passes from one case to the next, though they share one
// data directory.
TEST(AdScriptTest, DemoAdsEndAsThePlayerCausesFromAScript) {
    struct Case {
        const char* name;
        const char* scene;
        const char* flags;
        const char* script;
        const char* out;
    };
    // The times straddle the moment the skip button appears: at 2 seconds the click is refused, at
    // 3.2 it ends the video. A refused click is only logged, so that run must still exit with 0.
    // In the card case the second click logs again but stacks no second card, since one close
    // leaves no overlay; "null" means no such object exists.
    const Case cases[] = {
        {"watched", "ads_prompt", "",
         "seconds 7\nprint field Prompt ExibirAnuncio Finished\nprint log\n",
         "field Prompt ExibirAnuncio Finished = true\nlog = [\"Ad Finished. Rewarding "
         "player...\"]\n"},
        {"skip before it shows is refused", "ads_prompt", "",
         "seconds 2\nclick AdSkip\nframes 1\nprint log\n",
         "log = [\"click on \\\"AdSkip\\\" did not reach a button: inactive or not "
         "interactable\"]\n"},
        {"skipped", "ads_prompt", "",
         "seconds 3.2\nclick AdSkip\nframes 1\nprint active Overlay\nprint active "
         "Content\nprint log\n",
         "active Overlay = false\nactive Content = true\nlog = [\"Ad skipped. Son, I am "
         "dissapointed in you\"]\n"},
        {"offline", "ads_prompt", "--offline",
         "seconds 7\nprint active AdOverlay\nprint active Content\nprint log\n",
         "active AdOverlay = null\nactive Content = true\nlog = []\n"},
        {"a card, once, closed", "ads_demo", "",
         "seconds 1.2\nclick Interstitial\nframes 2\nprint active AdClose\nclick "
         "Interstitial\nclick AdClose\nframes 2\nprint active AdOverlay\nprint log\n",
         "active AdClose = true\nactive AdOverlay = null\nlog = [\"Mostrou "
         "INTERSTITICIAL\",\"Mostrou INTERSTITICIAL\"]\n"},
    };
    const fs::path dir = fs::temp_directory_path() / ("slammed-ads-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    for (const Case& c : cases) {
        // Opening the file truncates it, so no text of a longer earlier script remains, and the
        // temporary stream closes it before the command runs.
        std::ofstream(dir / "script.txt") << c.script;
        // Empty flags merely leave an extra space, which the shell ignores.
        const std::string cmd = std::string(SLAMMED_BINARY) + " --headless --script - --data-dir " +
                                (dir / "data").string() + " --scenes " + test::FixturesDir() +
                                " --scene " + c.scene + " " + c.flags + " < " +
                                (dir / "script.txt").string() + " > " + (dir / "out").string();
        const int rc = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << c.name;
        // The shell's redirection has already emptied this file for the current case, so it holds
        // one run's output only.
        std::ifstream in(dir / "out");
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), c.out) << c.name;
    }
    fs::remove_all(dir);
}

}  // namespace
