#pragma once
// The one place the game reads its shipped files: scenes, templates, materials, shaders,
// quality presets, textures, fonts and sounds all come through here, so a port that keeps its
// assets somewhere else (an Android package) changes this file alone.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// Large enough for any shipped asset; a bigger file is refused before it is read whole.
inline constexpr std::size_t kMaxAssetBytes = 64u << 20;

// The whole file at `path`, or nothing with the reason in `error` ("cannot be read", "is a
// folder", "is larger than the 64 MiB limit").
std::optional<std::string> ReadAsset(const std::string& path, std::string* error = nullptr,
                                     std::size_t maxBytes = kMaxAssetBytes);

}  // namespace engine
