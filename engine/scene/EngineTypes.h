#pragma once
// Registers the field kinds and the engine's own component types (labels, buttons, images,
// cameras, sounds).
namespace engine {
void RegisterEngineTypes();
}
