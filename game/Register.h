#pragma once
// Adds the game's component types to the registry and its static state to the reset list.
namespace slammed {
void RegisterGameTypes();
}
