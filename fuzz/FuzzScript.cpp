#include <filesystem>
#include <sstream>

#include "app/Game.h"
#include "app/Graphics.h"
#include "app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/ui/TextRaster.h"
#include "fuzz/Fuzz.h"
#include "fuzz/FuzzProcess.h"

namespace fuzz {
namespace fs = std::filesystem;

// Enough for a scene change, a restart and some waiting; the limit is what makes every script
// end.
constexpr long long kFrameLimit = 240;

int FuzzScript(const std::uint8_t* data, std::size_t size) {
    Process& p = Process::Get();
    const fs::path dataDir = fs::path(p.scratch) / "data";
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    engine::StaticState::ResetAll();
    engine::DevLog::Clear();

    app::Options o;
    o.headless = true;
    o.script = "-";
    o.dataDir = dataDir.string();
    o.offline = true;
    o.culture = "en-US";
    o.frames = kFrameLimit;
    app::Game game(o);
    // Screenshots render the frame but write no file: a script may name any path.
    game.screenshot = [&game, &p](const std::string&, std::string* error) {
        if (!p.graphics) {
            *error = "no GL context";
            return false;
        }
        p.graphics->Render(game.world(), game.ui(), kWidth, kHeight);
        return true;
    };
    game.SetViewport(kWidth, kHeight);
    if (game.Start() != 0) return 0;

    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out, err;
    app::Harness(game, out, err).Run(script, "fuzz");
    engine::TextRaster::Shutdown();
    return 0;
}

}  // namespace fuzz
