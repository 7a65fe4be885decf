// Every input a fuzzer once crashed on, kept under tests/fuzz/<target>/, runs through its
// target's body again and must come back normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/Fuzz.h"

namespace fs = std::filesystem;

namespace {

using Body = int (*)(const std::uint8_t*, std::size_t);

// Runs each regular file of the target's folder through `body`, in sorted order because a
// directory is listed in no fixed order.
void Replay(const char* target, Body body) {
    const fs::path dir = fs::path(SLAMMED_SOURCE_DIR) / "tests" / "fuzz" / target;
    std::vector<fs::path> inputs;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    // An empty folder would otherwise let the test pass without having run anything.
    ASSERT_FALSE(inputs.empty()) << dir;
    for (const fs::path& p : inputs) {
        // Adds the file's name to a failure, which would otherwise not tell which input caused it.
        SCOPED_TRACE(p.filename().string());
        std::ifstream in(p, std::ios::binary);
        // Stream buffer iterators copy every byte, whitespace and zeros included. An empty file
        // gives a size of 0, which the body must accept too.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(body(bytes.data(), bytes.size()), 0);
    }
}

TEST(FuzzReplayTest, SceneInputs) {
    Replay("scene", fuzz::FuzzScene);
}
TEST(FuzzReplayTest, TemplateInputs) {
    Replay("template", fuzz::FuzzTemplate);
}
TEST(FuzzReplayTest, ImageInputs) {
    Replay("image", fuzz::FuzzImage);
}
TEST(FuzzReplayTest, ScriptInputs) {
    Replay("script", fuzz::FuzzScript);
}

}  // namespace
