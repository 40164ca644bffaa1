#include "gui/WindowRun.h"

#include "core/Procedure.h"
#include "core/TaskThread.h"

#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tess {

// What the run on the office thread and the window share. The window may go
// while the run still works on its file: then nothing more is delivered, and
// a report the run waits for counts as answered.
class WindowRun::Channel : public std::enable_shared_from_this<Channel> {
public:
    explicit Channel(WindowRun* run) : run_(run) {}

    // Runs `event` on the window's thread, unless the window is gone.
    void deliver(std::function<void(WindowRun&)> event) {
        const std::lock_guard lock(mutex_);
        if (!run_)
            return;
        WindowRun* run = run_;
        QMetaObject::invokeMethod(
            run, [run, event = std::move(event)] { event(*run); }, Qt::QueuedConnection);
    }

    // Shows a report on the window's thread and waits until it is answered or
    // the window is gone.
    void reportAndWait(const StepFailure& failure, const Report& report) {
        auto answered = std::make_shared<bool>(false);
        {
            const std::lock_guard lock(mutex_);
            if (!run_ || stop_)
                return;
            QMetaObject::invokeMethod(
                run_,
                [self = shared_from_this(), failure, report, answered] {
                    if (!self->stop_)
                        report(failure);
                    const std::lock_guard lock(self->mutex_);
                    *answered = true;
                    self->changed_.notify_all();
                },
                Qt::QueuedConnection);
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return *answered || !run_; });
    }

    void stop() { stop_ = true; }
    bool stopped() const { return stop_; }

    // The window goes: whatever waits for it stops waiting.
    void abandon() {
        stop_ = true;
        const std::lock_guard lock(mutex_);
        run_ = nullptr;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    WindowRun* run_;
    std::atomic<bool> stop_{false};
};

// The run's observer, on the office thread: everything goes to the window.
class WindowRun::Observer : public RunObserver {
public:
    Observer(std::shared_ptr<Channel> channel, Report report)
        : channel_(std::move(channel)), report_(std::move(report)) {}

    void runStarted(int total) override {
        channel_->deliver([total](WindowRun& run) { emit run.started(total); });
    }
    void fileStarted(int position, int total, const QString& path) override {
        channel_->deliver([=](WindowRun& run) { emit run.fileStarted(position, total, path); });
    }
    void stepFailed(const StepFailure& failure) override {
        channel_->reportAndWait(failure, report_);
    }
    void fileDone(int done, int total, const FileOutcome&) override {
        channel_->deliver([=](WindowRun& run) { emit run.fileDone(done, total); });
    }
    bool stopRequested() override { return channel_->stopped(); }

private:
    std::shared_ptr<Channel> channel_;
    Report report_;
};

WindowRun::WindowRun(TaskThread& officeThread, OfficeBridge* office, QObject* parent)
    : QObject(parent), officeThread_(officeThread), office_(office) {}

WindowRun::~WindowRun() {
    if (channel_)
        channel_->abandon();
}

bool WindowRun::start(ReplaceJob job, Report report) {
    if (running_)
        return false;
    running_ = true;
    if (channel_)
        channel_->abandon();
    channel_ = std::make_shared<Channel>(this);
    const qsizetype total = job.files.size();
    officeThread_.post([channel = channel_, office = office_, wait = wait_, job = std::move(job),
                        report = std::move(report), total] {
        Observer observer(channel, report);
        QList<FileOutcome> outcomes;
        bool broken = false;
        try {
            ReplacementRun run(office, job, observer);
            run.setWait(wait);
            outcomes = run.run();
        } catch (...) {
            // The run's statements report their own failures; whatever
            // escapes them still ends the run, so that the window is given
            // back; its report says what happened instead of a closing message.
            broken = true;
            observer.stepFailed({RunStep::Run, describeException(std::current_exception())});
        }
        const bool stopped = broken || (outcomes.size() < total && channel->stopped());
        channel->deliver([outcomes, stopped](WindowRun& windowRun) {
            windowRun.running_ = false;
            emit windowRun.finished(outcomes, stopped);
        });
    });
    return true;
}

void WindowRun::stop() {
    if (channel_)
        channel_->stop();
}

} // namespace tess
