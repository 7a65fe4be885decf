#pragma once
// The renderer of a run with no window: draws nothing, but keeps the render step's order, so
// post-render components run as they would on screen.
namespace engine {
class World;
void NullRender(World& world);
}  // namespace engine
