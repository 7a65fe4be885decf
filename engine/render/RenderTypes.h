#pragma once
namespace engine {
// Adds Camera, Light and MeshRenderer, with their fields, to the registry.
void RegisterRenderTypes();
}  // namespace engine
