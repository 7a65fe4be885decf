#pragma once
// The one failure the game tolerates: a missing target or a bad index stops the current
// handler for this frame. The engine catches HandlerFailure around every handler call and
// writes one development-log line; anything else is a real fault and is not caught.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

class HandlerFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MissingReference : public HandlerFailure {
public:
    explicit MissingReference(const std::string& what)
        : HandlerFailure("missing reference: " + what) {}
};

class IndexOutOfRange : public HandlerFailure {
public:
    IndexOutOfRange(std::size_t index, std::size_t size)
        : HandlerFailure("index " + std::to_string(static_cast<long long>(index)) +
                         " outside an array of " + std::to_string(size)) {}
};

}  // namespace engine
