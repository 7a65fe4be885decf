#pragma once
// A GL ES 3 context on SDL's offscreen driver (EGL, no window system), one per test process.
#include <string>

namespace test {

// Makes the context current, creating it on the first call; false with a reason when the
// machine has none.
bool EnsureGLContext(std::string* error);

}  // namespace test
