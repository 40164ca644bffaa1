#pragma once

#include "engine/ReplaceJob.h"
#include "engine/ReplacementRun.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

namespace tess {

class OfficeBridge;
class TaskThread;

// One run of the main window, beside it: the job runs on the office thread,
// and the window learns how it goes through the signals below, all of them
// on the window's thread. A failing statement is shown there as a modal
// report while the run waits for its answer. Stopped (the window closed),
// the run ends after the file at hand, and reports still to come are not
// shown, as nobody is there to answer them.
class WindowRun : public QObject {
    Q_OBJECT
public:
    // Shows the report of one failed statement, on the window's thread.
    using Report = std::function<void(const StepFailure&)>;

    WindowRun(TaskThread& officeThread, OfficeBridge* office, QObject* parent = nullptr);
    ~WindowRun() override;

    // The routine that spends the pause after each load, on the office thread.
    void setWait(std::function<void(double)> wait) { wait_ = std::move(wait); }

    // Starts the job; false when a run is under way already.
    bool start(ReplaceJob job, Report report);
    bool isRunning() const { return running_; }
    // The run ends after the file at hand.
    void stop();

signals:
    void started(int total);
    void fileStarted(int position, int total, const QString& path);
    void fileDone(int done, int total);
    // The run ended; `stopped`: before its last file, because it was told to
    // or because it broke off (its report said why).
    void finished(const QList<FileOutcome>& outcomes, bool stopped);

private:
    class Channel;
    class Observer;

    TaskThread& officeThread_;
    OfficeBridge* office_;
    std::function<void(double)> wait_;
    std::shared_ptr<Channel> channel_;
    bool running_ = false;
};

} // namespace tess
