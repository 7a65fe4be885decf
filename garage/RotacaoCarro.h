#pragma once
// A turntable about its own Y (vertical) axis.
#include "garage/Turntable.h"

namespace slammed {

class RotacaoCarro : public Turntable<1> {
public:
    static void Describe(engine::TypeBuilder<RotacaoCarro>& t);
};

}  // namespace slammed
