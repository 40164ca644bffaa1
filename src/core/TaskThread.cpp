#include "core/TaskThread.h"

#include "core/Procedure.h"

#include <QtGlobal>
#include <exception>

namespace tess {

TaskThread::TaskThread() {
    thread_.reset(QThread::create([this] { loop(); }));
    thread_->start();
}

TaskThread::~TaskThread() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_->wait();
}

void TaskThread::post(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
}

void TaskThread::call(const std::function<void()>& task) {
    if (isCurrent()) {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    std::exception_ptr error;
    post([&] {
        try {
            task();
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(doneMutex);
        done = true;
        doneChanged.notify_all();
    });
    std::unique_lock lock(doneMutex);
    doneChanged.wait(lock, [&] { return done; });
    if (error)
        std::rethrow_exception(error);
}

bool TaskThread::isCurrent() const {
    return QThread::currentThread() == thread_.get();
}

void TaskThread::loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return ending_ || !tasks_.empty(); });
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        try {
            task();
        } catch (...) {
            // A task tells its own failures; one that escapes must not end
            // the thread the later tasks need.
            qWarning("A task of the office thread failed: %s",
                     qUtf8Printable(describeException(std::current_exception())));
        }
    }
}

} // namespace tess
