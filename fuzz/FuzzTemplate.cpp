#include "engine/scene/SceneFile.h"
#include "engine/core/Template.h"
#include "fuzz/Fuzz.h"
#include "fuzz/FuzzProcess.h"

namespace fuzz {

// Found by name as a template the game ships ("template:fuzz_input" from a scene), checked,
// then instantiated twice: once where it stands and once placed, as spawners do.
int FuzzTemplate(const std::uint8_t* data, std::size_t size) {
    Process::Get().Write("templates/fuzz_input.json", data, size);
    Run run;
    engine::Template t;
    try {
        t = run.library().FindTemplate("fuzz_input");
    } catch (const engine::SceneError&) {
        return 0;
    }
    engine::Instantiate(t);
    run.Frames(2);
    engine::Instantiate(t, engine::Vec3{1, 2, 3}, engine::Quat{});
    run.Frames(2);
    return 0;
}

}  // namespace fuzz
