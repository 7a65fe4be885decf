// The shipped show scene: every car's panels open from the scene's buttons and close again,
// its lamps switch from the on-screen keys, and the muffler opens the exhaust; then the same
// road through the binary, headless.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "accessories/Leds.h"
#include "accessories/Panel.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "state/DataGame.h"
#include "tests/support/Panels.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using engine::Quat;

namespace {

using test::kPanels;

// Only queues the click: the button is looked up and the assertion runs when the world plays the
// gesture, so callers must run a frame before checking any effect. The name is captured by value
// because the caller's string may be a temporary that is gone by then, while the world is held by
// reference and must outlive the queue.
void Click(test::TestWorld& t, const std::string& name) {
    t.world().QueueGesture(
        [&t, name] { ASSERT_TRUE(t.Get<engine::Button>(name)->Click()) << name; });
}

TEST(ShowSceneTest, EveryCarsPanelsAndLampsAnswerTheScenesButtons) {
    // Each car gets a fresh world, so poses, lamp states and log lines from one car cannot reach
    // the next. Index 0 must bring up Car01 and index 13 Car14.
    for (int k = 0; k < 14; ++k) {
        test::TestWorld t;
        // Chosen before the scene loads, so that the selection is already in place when its
        // objects start.
        slammed::DataGame::SelectionIndexCar = k;
        t.Load("Exibicao");
        t.Frames(2);
        // "Car", two digits and the terminator take six bytes, so eight are enough.
        char name[8];
        std::snprintf(name, sizeof name, "Car%02d", k + 1);
        engine::Object* car = t.Find(name);
        ASSERT_NE(car, nullptr) << name;
        for (const auto& [type, button] : kPanels) Click(t, button);
        // The default step is 1/60 s, so a scale of 60 makes the single frame's scaled time 60 *
        // 1/60 = 1 second. All six queued clicks have to take effect within that frame.
        t.world().time().timeScale = 60;  // one frame is a second: each lands on its pose
        t.Frames(1);
        for (const auto& [type, button] : kPanels) {
            // The lookup is by type name and returns a general component, so the cast relies on
            // kPanels listing only types derived from Panel. The null check stops the test before
            // the pointer is used.
            auto* panel = static_cast<slammed::Panel*>(car->GetComponentByType(type));
            ASSERT_NE(panel, nullptr) << name << " " << type;
            EXPECT_TRUE(panel->myButton) << name << " " << type;
            // Exact equality holds only because a full-second step lands on the target. An
            // ordinary 1/60 s step would leave the hinge somewhere short of it.
            EXPECT_EQ(panel->PortaMalas->localRotation(), Quat::Euler(panel->RotacIncial))
                << name << " " << type;
            // Open is a real swing about the hinge, closed the model's rest pose.
            EXPECT_GT(Quat::Angle(Quat::Euler(panel->RotacIncial), Quat{}), 45)
                << name << " " << type;
            // A closed pose of zero angles is the identity rotation, which is why the closing pass
            // below can compare with a plain Quat{}.
            EXPECT_EQ(panel->RotacFinal, (engine::Vec3{}));
        }
        // The second click on each button flips its panel back. The scale is still 60 here, so one
        // more frame is enough to close them all.
        for (const auto& [type, button] : kPanels) Click(t, button);
        t.Frames(1);
        // The lamps count frames rather than seconds, so returning to normal time does not change
        // the frame counts used below.
        t.world().time().timeScale = 1;
        for (const auto& [type, button] : kPanels)
            EXPECT_EQ(static_cast<slammed::Panel*>(car->GetComponentByType(type))
                          ->PortaMalas->localRotation(),
                      Quat{})
                << name << " " << type;

        // The lamp keys from the screen: lights, then the left indicator into its lit half.
        auto* leds = car->GetComponent<slammed::Leds>();
        ASSERT_NE(leds, nullptr) << name;
        Click(t, "Farois");
        // The lights follow their switch one frame after it flips, so a single frame would still
        // find them dark.
        t.Frames(2);
        EXPECT_TRUE(leds->LuzesNormais->activeSelf()) << name;
        Click(t, "PiscaEsquerdo");
        // With a Tempo of 50 an indicator is dark for frames 1-25 and lit for 26-49, so thirty
        // frames fall inside the lit half with a few to spare on either side.
        t.Frames(30);
        EXPECT_TRUE(leds->LuzPiscaEsq->activeSelf()) << name;
        EXPECT_FALSE(leds->LuzPiscaDir->activeSelf()) << name;
        // Every lamp glows and carries a light.
        for (engine::Object* lamp :
             {&*leds->LuzPiscaEsq, &*leds->LuzPiscaDir, &*leds->LuzFreio, &*leds->LuzesNormais})
            EXPECT_NE(lamp->GetComponentInChildren<engine::Light>(true), nullptr) << lamp->name();

        auto* exhaust = t.Get<engine::AudioSource>("Escapamento");
        // The muffled level has to hold before the click, otherwise the 1.0 after it would not
        // show that the button changed anything.
        EXPECT_EQ(exhaust->volume, 0.1f);
        Click(t, "Escape");
        t.Frames(1);
        EXPECT_EQ(exhaust->volume, 1.0f);
        // Components log a line when something they need is missing, so an empty log also covers
        // wiring that the checks above do not touch.
        EXPECT_EQ(t.Log(), std::vector<std::string>{}) << name;
    }
}

// A file that cannot be opened gives an empty string rather than an exception, so missing output
// shows up as a failed comparison.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ShowSceneTest, AScriptedVisitThroughTheBinary) {
    // The process id keeps test runs going on at the same time apart, and the removal that follows
    // clears what an earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("slammed-show-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the shell opens it for reading.
    std::ofstream(dir / "script.txt") << "frames 2\n"
                                         "click PORTAESQUERDO\nclick PORTADIREITO\n"
                                         "click PORTAATRASESQUERDO\nclick PORTAATRASDIREITO1\n"
                                         "click PortaUno\nclick CAPO1\n"
                                         "seconds 3\n"
                                         "print field Car01 PORTAESQUERDA isOpened\n"
                                         "print field Car01 CAPO isOpened\n"
                                         "press q\nframes 30\n"
                                         "print field Car01 Leds LigDeslPiscaEsq\n"
                                         "print active PiscaLuzEsquerda\n"
                                         "press e\nframes 1\n"
                                         "print active PiscaLuzEsquerda\n"
                                         "print field Car01 Leds LigDeslPiscaDir\n"
                                         "hold s 3\nframes 1\n"
                                         "print active LuzFreio\n"
                                         "frames 5\n"
                                         "print active LuzFreio\n"
                                         "click Escape\nframes 1\n"
                                         "print field Escapamento AudioSource volume\n"
                                         "click CAPO1\nframes 1\n"
                                         "print field Car01 CAPO isOpened\n"
                                         // The loading overlay's video, watched to its end.
                                         "seconds 6\n"
                                         "print active Carregando\nprint active Conteudo\n"
                                         "print field Anuncios ExibirAnuncio Finished\n"
                                         "click Intersticial\nframes 1\n"
                                         "print active AdClose\nclick AdClose\nframes 1\n"
                                         "print log\n";
    // Standard error goes to its own file: it must not mix with the output compared word for word
    // below, and it is quoted when the exit status is wrong.
    const std::string cmd = std::string(SLAMMED_BINARY) +
                            " --headless --scene Exibicao --script - --data-dir " +
                            (dir / "data").string() + " < " + (dir / "script.txt").string() +
                            " > " + (dir / "out").string() + " 2> " + (dir / "err").string();
    // The result is a wait status, not an exit code, so it has to be unpacked. A run ended by a
    // signal fails the first half of the check.
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << Slurp(dir / "err");
    // One line for each print command, in script order. The left lamp reads true thirty frames
    // after "q" and false one frame after "e", since the right indicator puts it out. The brake
    // lamp is lit during the three-frame hold and dark five frames later.
    EXPECT_EQ(Slurp(dir / "out"),
              "field Car01 PORTAESQUERDA isOpened = true\n"
              "field Car01 CAPO isOpened = true\n"
              "field Car01 Leds LigDeslPiscaEsq = true\n"
              "active PiscaLuzEsquerda = true\n"
              "active PiscaLuzEsquerda = false\n"
              "field Car01 Leds LigDeslPiscaDir = true\n"
              "active LuzFreio = true\n"
              "active LuzFreio = false\n"
              "field Escapamento AudioSource volume = 1.0\n"
              "field Car01 CAPO isOpened = false\n"
              "active Carregando = false\n"
              "active Conteudo = true\n"
              "field Anuncios ExibirAnuncio Finished = true\n"
              "active AdClose = true\n"
              "log = [\"Ad Finished. Rewarding player...\",\"Mostrou INTERSTITICIAL\"]\n");
    // The checks above are all EXPECTs, so this cleanup is reached even when one of them fails.
    fs::remove_all(dir);
}

}  // namespace
