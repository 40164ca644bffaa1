#pragma once

#include "office/uno/OfficeCallThread.h"
#include "office/uno/OfficeLocator.h"
#include "office/uno/OfficeOptions.h"
#include "office/uno/OfficeProcess.h"

#include <QString>
#include <chrono>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <functional>
#include <optional>

namespace tess::uno {

// The running private office and the way every call to it ends: within its
// deadline, or with the office killed; with a clear tess::Failure when the
// office refused, or tess::OfficeDied when the office died or hung. A dead or
// replaced office is never called again: the next reach() starts a new one.
class OfficeSession {
public:
    explicit OfficeSession(OfficeOptions options);
    ~OfficeSession();
    OfficeSession(const OfficeSession&) = delete;
    OfficeSession& operator=(const OfficeSession&) = delete;

    const OfficeOptions& options() const { return options_; }

    // Makes sure an office runs and answers, starting a fresh one when there
    // is none, it died, or it is due for a restart; returns its service
    // manager. An office that dies, hangs or fails while starting is replaced
    // by a fresh one (new pipe, new profile). Throws tess::Failure, with the
    // last reason, when three starts in a row failed.
    css::uno::Reference<css::uno::XInterface> reach();

    // Which office start the objects of the running office belong to.
    int generation() const { return generation_; }
    bool isCurrent(int generation) const { return remote_.is() && generation == generation_; }

    // Counts a document loaded by the running office, for the restart.
    void countDocumentLoaded() { ++documentsSinceStart_; }

    // Runs one call on the office within the deadline. `action` completes
    // "LibreOffice could not ..." in the descriptions of failures.
    void run(const QString& action, std::chrono::milliseconds deadline, std::function<void()> call);

    qint64 processId() const { return process_.processId(); }
    int starts() const { return starts_; }
    // Starts that failed (the office died, hung or refused while starting).
    int failedStarts() const { return failedStarts_; }
    // The profile folder of the office.
    QString profilePath() const { return process_.profilePath(); }

    // Ends the call under way and refuses every later one. Any thread.
    void interrupt() { calls_.cancel(); }
    // Throws the failure of every call after interrupt().
    void refuseIfInterrupted() const;

private:
    css::uno::Reference<css::uno::XInterface> startAndReach();
    void start(std::chrono::milliseconds deadline);
    void stop();
    bool dueForRestart();
    [[noreturn]] void officeLost(const QString& action);

    OfficeOptions options_;
    std::optional<OfficeInstallation> installation_;
    OfficeCallThread calls_; // outlives the office process, which is ended first
    OfficeProcess process_;
    css::uno::Reference<css::uno::XComponentContext> remote_;
    int generation_ = 0;
    int starts_ = 0;
    int failedStarts_ = 0;
    int documentsSinceStart_ = 0;
    bool leftoversRemoved_ = false;
};

} // namespace tess::uno
