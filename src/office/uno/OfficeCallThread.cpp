#include "office/uno/OfficeCallThread.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

namespace tess::uno {

namespace {

constexpr std::chrono::seconds graceAfterKill{10};
// How often a waiting caller looks whether the calls were cancelled.
constexpr std::chrono::milliseconds cancelPoll{50};

struct PendingCall {
    std::function<void()> task;
    std::promise<void> done;
};

} // namespace

struct OfficeCallThread::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<PendingCall>> calls;
    bool stopping = false;
};

OfficeCallThread::OfficeCallThread() {
    startHelper();
}

OfficeCallThread::~OfficeCallThread() {
    stopHelper(true);
}

void OfficeCallThread::startHelper() {
    queue_ = std::make_shared<Queue>();
    helper_ = std::thread([queue = queue_] {
        for (;;) {
            std::shared_ptr<PendingCall> pending;
            {
                std::unique_lock lock(queue->mutex);
                queue->wake.wait(lock, [&] { return queue->stopping || !queue->calls.empty(); });
                if (queue->stopping)
                    return;
                pending = std::move(queue->calls.front());
                queue->calls.pop_front();
            }
            try {
                pending->task();
                pending->done.set_value();
            } catch (...) {
                pending->done.set_exception(std::current_exception());
            }
        }
    });
}

void OfficeCallThread::stopHelper(bool wait) {
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
    }
    queue_->wake.notify_all();
    if (wait)
        helper_.join();
    else
        helper_.detach();
}

void OfficeCallThread::call(std::function<void()> task, std::chrono::milliseconds deadline,
                            const std::function<void()>& onDeadline) {
    if (cancelled_)
        throw CallsCancelled();
    auto pending = std::make_shared<PendingCall>();
    pending->task = std::move(task);
    std::future<void> finished = pending->done.get_future();
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->calls.push_back(pending);
    }
    queue_->wake.notify_one();
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (finished.wait_for(std::clamp(left, std::chrono::milliseconds(0), cancelPoll)) ==
            std::future_status::ready) {
            finished.get();
            return;
        }
        if (cancelled_ || std::chrono::steady_clock::now() >= end)
            break;
    }
    onDeadline();
    if (finished.wait_for(graceAfterKill) != std::future_status::ready) {
        stopHelper(false);
        startHelper();
    }
    if (cancelled_)
        throw CallsCancelled();
    throw DeadlineExceeded();
}

} // namespace tess::uno
