#include "engine/uno/CallWithDeadline.h"

#include <future>
#include <memory>
#include <thread>

namespace tess::uno {

namespace {

constexpr std::chrono::seconds graceAfterKill{10};

struct PendingCall {
    std::function<void()> call;
    std::promise<void> done;
};

} // namespace

void callWithDeadline(std::function<void()> call, std::chrono::milliseconds deadline,
                      const std::function<void()>& onDeadline) {
    auto pending = std::make_shared<PendingCall>();
    pending->call = std::move(call);
    std::future<void> finished = pending->done.get_future();
    std::thread helper([pending] {
        try {
            pending->call();
            pending->done.set_value();
        } catch (...) {
            pending->done.set_exception(std::current_exception());
        }
    });
    if (finished.wait_for(deadline) == std::future_status::ready) {
        helper.join();
        finished.get();
        return;
    }
    onDeadline();
    if (finished.wait_for(graceAfterKill) == std::future_status::ready)
        helper.join();
    else
        helper.detach();
    throw DeadlineExceeded();
}

} // namespace tess::uno
