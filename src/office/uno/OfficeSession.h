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
    // manager. Throws tess::Failure when no office can be reached.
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

private:
    void start();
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
    int documentsSinceStart_ = 0;
};

} // namespace tess::uno
