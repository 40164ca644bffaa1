#pragma once

#include <QThread>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace tess {

// One thread that runs the tasks handed to it one after the other, in the
// order they came. The window makes every call to its office on such a
// thread: the office's process then belongs to one thread from its start to
// its end, and the window stays free while the office works. The thread has
// no event loop of its own: a task that waits with one (a pause) cannot start
// the next task early. The destructor runs the tasks still waiting, then ends
// the thread.
class TaskThread {
public:
    TaskThread();
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    // Queues a task; returns at once. Any thread.
    void post(std::function<void()> task);

    // Runs a task and returns when it has ended (at once when called on this
    // thread itself). Blocks the caller: not for the window's thread, which
    // waits with its events going (see waitWithEvents in gui/).
    void call(const std::function<void()>& task);

    // True when called from this thread.
    bool isCurrent() const;

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool ending_ = false;
    std::unique_ptr<QThread> thread_;
};

} // namespace tess
