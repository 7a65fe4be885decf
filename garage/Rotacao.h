#pragma once
// A turntable about its own Z axis.
#include "garage/Turntable.h"

namespace slammed {

class Rotacao : public Turntable<2> {};

}  // namespace slammed
