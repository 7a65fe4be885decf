#pragma once
// A piece of work the engine advances over several frames (a background scene load, later a
// download). Progress runs from 0 to 1; done is set once, when the work has taken effect.
#include <memory>

#include "engine/core/Errors.h"

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

protected:
    float progress_ = 0;
    bool done_ = false;
};

// What the engine hands out for an operation: may be empty (nothing could be started), and
// using an empty one stops the handler like any missing reference.
class AsyncOp {
public:
    AsyncOp() = default;
    AsyncOp(std::shared_ptr<AsyncOperation> op) : op_(std::move(op)) {}
    AsyncOperation* operator->() const {
        if (!op_) throw MissingReference("async operation");
        return op_.get();
    }
    explicit operator bool() const { return op_ != nullptr; }
    const std::shared_ptr<AsyncOperation>& shared() const { return op_; }

private:
    std::shared_ptr<AsyncOperation> op_;
};

}  // namespace engine
