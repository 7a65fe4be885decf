#pragma once
// The fuzz targets' bodies. Each takes one input, runs it the way the game would, and returns
// 0; a crash, a sanitizer report or an escaping exception is a finding. The same bodies are
// linked into the libFuzzer programs (fuzz/entry/) and into the replay test of kept inputs.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The input is a scene file: read, parsed, checked, created and run for a few frames.
int FuzzScene(const std::uint8_t* data, std::size_t size);
// The input is a template file: checked, instantiated in an empty world and run.
int FuzzTemplate(const std::uint8_t* data, std::size_t size);
// The input is a harness script, run on a headless game that stops at a frame limit.
int FuzzScript(const std::uint8_t* data, std::size_t size);
// The input is a downloaded skin image: checked and decoded into a texture.
int FuzzImage(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
