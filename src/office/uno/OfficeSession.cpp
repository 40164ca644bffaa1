#include "office/uno/OfficeSession.h"

#include "core/Failure.h"
#include "office/OfficeBridge.h"
#include "office/uno/LocalUnoRuntime.h"
#include "office/uno/OfficeCallThread.h"
#include "office/uno/OfficeErrorText.h"
#include "office/uno/OfficeLeftovers.h"
#include "office/uno/OfficeStartup.h"
#include "office/uno/UnoText.h"

#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <memory>

namespace tess::uno {

namespace {

QString seconds(std::chrono::milliseconds duration) {
    return QString::number(duration.count() / 1000.0, 'g', 3);
}

// "LibreOffice could not <action>: <the office's reason>."
QString couldNot(const QString& action, const css::uno::Exception& error) {
    const QString reason = describeOfficeError(toQString(error.Message));
    if (reason.isEmpty())
        return QStringLiteral("LibreOffice could not %1.").arg(action);
    const bool ended = reason.endsWith(u'.') || reason.endsWith(u'!') || reason.endsWith(u'?');
    return QStringLiteral("LibreOffice could not %1: %2%3")
        .arg(action, reason, ended ? QString() : QStringLiteral("."));
}

// How long a process that just broke its connection may take to be seen gone.
constexpr int exitGraceMs = 200;

// Starts in a row that may fail before the office counts as unusable.
constexpr int startAttempts = 3;

const QString interruptedText =
    QStringLiteral("The work with LibreOffice was interrupted; it is not started again.");

} // namespace

OfficeSession::OfficeSession(OfficeOptions options) : options_(std::move(options)) {}

OfficeSession::~OfficeSession() {
    stop();
}

css::uno::Reference<css::uno::XInterface> OfficeSession::reach() {
    if (remote_.is() && (!process_.isRunning() || dueForRestart()))
        stop();
    if (remote_.is()) {
        // The office may have died since the last call without anyone noticing.
        try {
            auto manager = std::make_shared<css::uno::Reference<css::uno::XInterface>>();
            run(QStringLiteral("hand out its service manager"), options_.callDeadline,
                [remote = remote_, manager] { *manager = remote->getServiceManager(); });
            if (manager->is())
                return *manager;
        } catch (const OfficeDied&) {
            // Gone already: a fresh office follows.
        }
        stop();
    }
    return startAndReach();
}

void OfficeSession::refuseIfInterrupted() const {
    if (calls_.isCancelled())
        throw Failure(interruptedText);
}

css::uno::Reference<css::uno::XInterface> OfficeSession::startAndReach() {
    refuseIfInterrupted();
    if (!installation_)
        installation_ = findOffice(options_.officeLocation);
    if (!leftoversRemoved_) {
        leftoversRemoved_ = true;
        removeLeftoversOfEndedPrograms();
    }
    QString reason;
    for (int attempt = 1; attempt <= startAttempts; ++attempt) {
        if (attempt > 1)
            process_.renewProfile(); // what the failed start left may be damaged
        try {
            start(options_.startDeadline); // the whole deadline for each attempt
            auto manager = std::make_shared<css::uno::Reference<css::uno::XInterface>>();
            run(QStringLiteral("hand out its service manager"), options_.callDeadline,
                [remote = remote_, manager] { *manager = remote->getServiceManager(); });
            if (manager->is())
                return *manager;
            reason = QStringLiteral("LibreOffice was started but has no service manager.");
        } catch (const OfficeDied& died) {
            if (calls_.isCancelled())
                throw Failure(interruptedText);
            reason = died.description();
        } catch (const Failure& failure) {
            if (calls_.isCancelled())
                throw Failure(interruptedText);
            reason = failure.description();
        }
        stop();
        ++failedStarts_;
    }
    throw Failure(QStringLiteral("LibreOffice could not be started (%1 attempts in a row "
                                 "failed). The last one: %2")
                      .arg(startAttempts)
                      .arg(reason));
}

void OfficeSession::run(const QString& action, std::chrono::milliseconds deadline,
                        std::function<void()> call) {
    try {
        calls_.call(std::move(call), deadline, [this] { process_.kill(); });
    } catch (const CallsCancelled&) {
        stop();
        throw Failure(interruptedText);
    } catch (const DeadlineExceeded&) {
        stop();
        throw OfficeDied(QStringLiteral("LibreOffice did not %1 within %2 seconds and was "
                                        "stopped; it will be started afresh.")
                             .arg(action, seconds(deadline)),
                         OfficeDied::Cause::Deadline);
    } catch (const css::lang::DisposedException&) {
        officeLost(action);
    } catch (const css::uno::RuntimeException& error) {
        if (process_.endsWithin(exitGraceMs))
            officeLost(action);
        throw Failure(couldNot(action, error));
    } catch (const css::uno::Exception& error) {
        throw Failure(couldNot(action, error));
    }
}

void OfficeSession::officeLost(const QString& action) {
    stop();
    throw OfficeDied(QStringLiteral("LibreOffice stopped working while trying to %1 (it crashed "
                                    "or was ended); it will be started afresh.")
                         .arg(action));
}

void OfficeSession::start(std::chrono::milliseconds deadline) {
    const auto localContext = localUnoContext(installation_->programFolder);
    try {
        remote_ = startAndConnect(process_, calls_, *installation_, localContext, deadline);
    } catch (const CallsCancelled&) {
        stop();
        throw Failure(interruptedText);
    }
    ++generation_;
    ++starts_;
    documentsSinceStart_ = 0;
}

void OfficeSession::stop() {
    remote_.clear();
    process_.kill();
}

bool OfficeSession::dueForRestart() {
    if (documentsSinceStart_ < options_.restartAfterDocuments)
        return false;
    // Only between documents: the caller's open documents would die with it.
    auto open = std::make_shared<bool>(false);
    try {
        run(QStringLiteral("tell whether documents are open"), options_.callDeadline,
            [remote = remote_, open] {
                const css::uno::Reference<css::lang::XMultiServiceFactory> manager(
                    remote->getServiceManager(), css::uno::UNO_QUERY_THROW);
                const css::uno::Reference<css::frame::XFramesSupplier> desktop(
                    manager->createInstance("com.sun.star.frame.Desktop"),
                    css::uno::UNO_QUERY_THROW);
                // Every document, hidden ones included, sits in a frame of the desktop.
                *open = desktop->getFrames()->getCount() > 0;
            });
    } catch (const OfficeDied&) {
        return true; // Gone anyway.
    } catch (const Failure&) {
        // An office that cannot even say this is best replaced.
        return true;
    }
    return !*open;
}

} // namespace tess::uno
