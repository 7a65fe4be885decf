#pragma once
// The run loop: the platform's events, a frame of the game, the picture, until the player
// quits (the window closed, or Escape in the first scene) or the script or frame count ends.
#include "app/Options.h"

namespace app {

int Run(const Options& options);

}  // namespace app
