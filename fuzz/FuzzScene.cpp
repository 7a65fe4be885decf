#include "fuzz/Fuzz.h"
#include "fuzz/FuzzProcess.h"

namespace fuzz {

// Loaded by name, as a scene the game ships, so the input takes the game's own path: the size
// bound, the parse, the whole-file check, then the objects.
int FuzzScene(const std::uint8_t* data, std::size_t size) {
    Process::Get().Write("scenes/fuzz_input.json", data, size);
    Run run;
    if (!run.world().LoadFirstScene("fuzz_input").empty()) return 0;
    run.Frames(4);
    return 0;
}

}  // namespace fuzz
