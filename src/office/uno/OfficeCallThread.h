#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace tess::uno {

// Thrown by OfficeCallThread::call when the call did not end in time.
class DeadlineExceeded : public std::runtime_error {
public:
    DeadlineExceeded() : std::runtime_error("deadline exceeded") {}
};

// Thrown by OfficeCallThread::call once the calls were cancelled.
class CallsCancelled : public std::runtime_error {
public:
    CallsCancelled() : std::runtime_error("office calls cancelled") {}
};

// Runs office calls with a deadline.
//
// The program calls the office on its user-interface thread, and a UNO call
// over the pipe blocks until the office answers. So every call runs on one
// helper thread, kept for all calls (the office then sees a single caller, as
// with direct calls), while the calling thread waits for it, at most until the
// deadline, processing no window events meanwhile (just as a direct call would
// not). Past the deadline, onDeadline runs on the calling thread: it kills the
// office process, which closes the pipe, so the pending call ends at once with
// the bridge disposed. Should the helper thread still hang after a grace
// period, it is abandoned (it owns all it touches) and a new one serves the
// next calls.
//
// cancel(), from any thread, ends a call under way the same way at once
// (onDeadline runs on the calling thread) and refuses every later call.
//
// An exception thrown by the call reaches the caller unchanged.
class OfficeCallThread {
public:
    OfficeCallThread();
    ~OfficeCallThread();
    OfficeCallThread(const OfficeCallThread&) = delete;
    OfficeCallThread& operator=(const OfficeCallThread&) = delete;

    void call(std::function<void()> task, std::chrono::milliseconds deadline,
              const std::function<void()>& onDeadline);

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

private:
    struct Queue;
    void startHelper();
    void stopHelper(bool wait);

    std::shared_ptr<Queue> queue_;
    std::thread helper_;
    std::atomic<bool> cancelled_{false};
};

} // namespace tess::uno
