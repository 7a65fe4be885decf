#pragma once
// A turntable about its own Z axis.
#include "garage/Turntable.h"

namespace slammed {

class Rotacao : public Turntable<2> {
public:
    static void Describe(engine::TypeBuilder<Rotacao>& t);
};

}  // namespace slammed
