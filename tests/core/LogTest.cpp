// The development log keeps content's names to one bounded line.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

TEST(LogTest, ControlCharactersAreEscapedAndLongLinesClipped) {
    engine::DevLog::Clear();
    engine::Log("audio: cannot decode music /m/a\nb.wav\x1b[2J\t!");
    engine::Log(std::string(5000, 'k'));
    // A clip that would fall inside a two-byte character leaves it out whole.
    engine::Log(std::string(2047, 'k') + "\xc3\xa9" + "tail");
    const auto lines = engine::DevLog::Take();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "audio: cannot decode music /m/a\\nb.wav\\x1b[2J\\x09!");
    EXPECT_EQ(lines[1], std::string(2048, 'k') + "...");
    EXPECT_EQ(lines[2], std::string(2047, 'k') + "...");
}

}  // namespace
