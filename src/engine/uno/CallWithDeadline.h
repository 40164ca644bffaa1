#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>

namespace tess::uno {

// Thrown by callWithDeadline when the call did not end in time.
class DeadlineExceeded : public std::runtime_error {
public:
    DeadlineExceeded() : std::runtime_error("deadline exceeded") {}
};

// Runs one office call with a deadline.
//
// The program calls the office on its user-interface thread, and a UNO call
// over the pipe blocks until the office answers. So the call runs on a helper
// thread while the calling thread waits for it, at most until the deadline
// (processing no window events meanwhile, just as a direct call would not).
// Past it, onDeadline runs on the calling thread: it kills the office process,
// which closes the pipe, so the pending call ends at once with the bridge
// disposed and the helper thread can be joined. Should the helper thread still
// hang after a grace period, it is left to finish on its own (it owns all it
// touches) and DeadlineExceeded is thrown all the same.
//
// An exception thrown by the call reaches the caller unchanged.
void callWithDeadline(std::function<void()> call, std::chrono::milliseconds deadline,
                      const std::function<void()>& onDeadline);

} // namespace tess::uno
