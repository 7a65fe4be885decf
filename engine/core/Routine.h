#pragma once
// Routines: C++20 coroutines that a component starts and the engine resumes in the frame's
// routine step. A routine waits scaled seconds, one frame, or an async operation, and is
// stopped when its component's object is deactivated or destroyed.
//
//   Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds{0.5f}; } }
//   StartCoroutine(Blink());
#include <coroutine>
#include <exception>
#include <memory>

#include "engine/core/AsyncOperation.h"

namespace engine {

struct WaitForSeconds {
    float seconds;
};
struct NextFrame {};

namespace detail {
double GameClock();
long long FrameCount();
}  // namespace detail

class Routine {
public:
    enum class WaitKind { None, Seconds, Frame, Operation };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double resumeAt = 0;
        long long suspendedFrame = 0;
        std::shared_ptr<AsyncOperation> operation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            waitKind = WaitKind::Seconds;
            resumeAt = detail::GameClock() + static_cast<double>(w.seconds);
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            waitKind = WaitKind::Frame;
            suspendedFrame = detail::FrameCount();
            return {};
        }
        std::suspend_always await_transform(const AsyncOp& op) {
            waitKind = WaitKind::Operation;
            operation = op.shared();
            if (!operation) throw MissingReference("async operation");
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

}  // namespace engine
