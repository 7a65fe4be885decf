#pragma once
// Registers the engine's own component types (labels, buttons, images, cameras).
namespace engine {
void RegisterEngineTypes();
}
