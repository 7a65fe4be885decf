// slammed: the command line, then the game in its window or headless.
#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Log.h"
#include "engine/scene/EngineTypes.h"
#include "game/Register.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto rc = app::ParseOptions(argc, argv, options)) return *rc;
    engine::DevLog::SetEcho(options.devLog);
    engine::RegisterEngineTypes();
    slammed::RegisterGameTypes();
    return app::Run(options);
}
