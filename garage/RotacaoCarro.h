#pragma once
// A turntable about its own Y (vertical) axis.
#include "garage/Turntable.h"

namespace slammed {

class RotacaoCarro : public Turntable<1> {};

}  // namespace slammed
