// libFuzzer's entry for the image target; the body is shared with the replay test.
#include "fuzz/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::FuzzImage(data, size);
}
