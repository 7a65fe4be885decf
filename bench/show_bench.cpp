// The shipped show scene, render and physics off: one frame with every show component at work
// (the six panels easing, the lamps with an indicator blinking, the muffler, the armed marker,
// the ad manager, the video prompt and its start-of-scene show, the loading overlay asking for
// its video) beside an empty frame; and the same frame with the presentation's speaker,
// music player and scenery cull switched off, which are not show components.
//
// Offline and at time scale 0 the overlay asks for a video every frame and never ends, so the
// frame is the same in every iteration.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/ShippedGame.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/ui/Button.h"

namespace {

class Show : public bench::ShippedGame {
public:
    explicit Show(bool presentation) : ShippedGame(Offline("Exibicao"), 30) {
        for (const char* b : {"PORTAESQUERDO", "PORTADIREITO", "PORTAATRASESQUERDO",
                              "PORTAATRASDIREITO1", "PortaUno", "CAPO1", "Escape"})
            world().FindObject(b)->GetComponent<engine::Button>()->Click();
        world().input().HoldFor("q", 1);
        Frames(1);
        world().SetPhysicsStep([](float) {});
        engine::Time::setTimeScale(0);
        if (!presentation) {
            // Components, not objects: the sound-box selector shows its set again each frame.
            for (auto& o : world().objects())
                for (auto& c : o->components())
                    if (const std::string_view t = c->typeName();
                        t == "AudioSourceGetSpectrumDataExample" || t == "MusicPlayer" ||
                        t == "Otimizacao")
                        c->setEnabled(false);
        }
    }
    ~Show() {
        engine::Time::setTimeScale(1);
        engine::Network::SetOffline(false);
    }

private:
    static std::string Offline(std::string scene) {
        engine::Network::SetOffline(true);
        return scene;
    }
};

void BM_ShowFrame(benchmark::State& state) {
    Show s(state.range(0) != 0);
    for (auto _ : state) s.world().Frame(1.0f / 60);
}
BENCHMARK(BM_ShowFrame)->ArgName("presentation")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
