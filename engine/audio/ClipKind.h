#pragma once
namespace engine {
// Adds the sound kind ("clip:NAME" or null) for Clip fields.
void RegisterClipKind();
}  // namespace engine
