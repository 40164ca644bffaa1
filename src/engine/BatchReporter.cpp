#include "engine/BatchReporter.h"

#include "core/Failure.h"
#include "engine/LineEscape.h"
#include "engine/RunReport.h"

#include <QDir>
#include <QTextStream>

namespace tess {

BatchReporter::BatchReporter(Settings settings) : settings_(std::move(settings)) {
    clock_.start();
}

void BatchReporter::runStarted(int total) {
    total_ = total;
    clock_.restart();
    showProgress(0);
}

QString BatchReporter::resultLine(const FileOutcome& outcome, int total) {
    // One file is always one line, whatever its name holds.
    const auto lineText = [](const QString& path) {
        return EscapeForLine(QDir::toNativeSeparators(path));
    };
    QString line = QStringLiteral("[%1/%2] ").arg(outcome.position).arg(total);
    if (outcome.ok())
        line += QStringLiteral("ok      ") + lineText(outcome.path) + QStringLiteral(" -> ") +
                lineText(outcome.outputPath);
    else
        line += QStringLiteral("failed  ") + lineText(outcome.path) + QStringLiteral(": ") +
                EscapeForLine(outcome.failureReason());
    if (outcome.retried)
        line += QStringLiteral(" (processed again after the office died: %1)")
                    .arg(EscapeForLine(outcome.retryReason));
    if (outcome.officeDiedAfterStore)
        line += QStringLiteral(" (stored before the office died, which was then restarted: %1)")
                    .arg(EscapeForLine(outcome.officeDeathReason));
    return line;
}

void BatchReporter::fileDone(int done, int total, const FileOutcome& outcome) {
    if (!outcome.ok())
        ++failed_;
    if (settings_.report)
        settings_.report->fileDone(outcome);
    if (!settings_.quiet || !outcome.ok()) {
        QString line = resultLine(outcome, total);
        qint64 pid = outcome.officeProcessId;
        if (pid == 0 && settings_.officeProcessId)
            pid = settings_.officeProcessId();
        if (settings_.officeProcessId || pid != 0) {
            line += outcome.worker > 0
                        ? QStringLiteral(" [worker %1, office pid %2]").arg(outcome.worker).arg(pid)
                        : QStringLiteral(" [office pid %1]").arg(pid);
        }
        if (settings_.progress)
            settings_.progress->clear();
        *settings_.out << line << Qt::endl;
    }
    showProgress(done);
}

void BatchReporter::showProgress(int done) {
    if (!settings_.progress || !settings_.progress->isActive())
        return;
    settings_.progress->show(progressText({done, total_, failed_, clock_.nsecsElapsed() / 1e9}));
}

bool BatchReporter::finish(const QList<FileOutcome>& outcomes, qsizetype skipped, QTextStream& err,
                           const QString& interruptedBy, qsizetype listed) {
    if (settings_.progress)
        settings_.progress->clear();
    QTextStream& out = *settings_.out;
    qsizetype failed = 0;
    for (const FileOutcome& outcome : outcomes)
        if (!outcome.ok())
            ++failed;
    if (!interruptedBy.isEmpty()) {
        out << "Interrupted by " << interruptedBy << ": " << outcomes.size() << " of " << listed
            << " files done (" << outcomes.size() - failed << " ok, " << failed << " failed), "
            << listed - outcomes.size() << " not processed." << Qt::endl;
    } else {
        out << "Done: " << outcomes.size() << (outcomes.size() == 1 ? " file, " : " files, ")
            << outcomes.size() - failed << " ok, " << failed << " failed";
        if (skipped > 0)
            out << ", " << skipped << " skipped";
        // Files that needed a fresh office on the way.
        qsizetype retried = 0;
        qsizetype keptAfterDeath = 0;
        for (const FileOutcome& outcome : outcomes) {
            retried += outcome.retried ? 1 : 0;
            keptAfterDeath += outcome.officeDiedAfterStore ? 1 : 0;
        }
        if (retried > 0)
            out << ", " << retried << " processed again after the office died";
        if (keptAfterDeath > 0)
            out << ", " << keptAfterDeath << " stored before the office died";
        out << "." << Qt::endl;
    }
    if (failed > 0) {
        out << "Failed:" << Qt::endl;
        for (const FileOutcome& outcome : outcomes)
            if (!outcome.ok())
                out << "  " << resultLine(outcome, total_) << Qt::endl;
    }
    if (!settings_.report)
        return true;
    try {
        settings_.report->finish(outcomes, clock_.nsecsElapsed() / 1e9);
    } catch (const Failure& failure) {
        err << "tessaline-batch: " << EscapeForLine(failure.description()) << Qt::endl;
        return false;
    }
    return true;
}

} // namespace tess
