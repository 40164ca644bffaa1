#include "gui/ClosingMessage.h"

#include "engine/RunCounts.h"
#include "engine/RunSummary.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

namespace tess {

namespace {

QString skippedText(const QList<SkippedSet>& skipped) {
    QStringList lines;
    QList<int> listed;
    for (const SkippedSet& set : skipped) {
        if (set.tab == 0)
            lines << QStringLiteral("The find/replace pair was skipped because its find text is "
                                    "empty.");
        else
            listed << set.index;
    }
    std::sort(listed.begin(), listed.end());
    if (listed.size() == 1)
        lines << QStringLiteral("Set %1 was skipped because its find text is empty.")
                     .arg(setNumbers(listed));
    else if (listed.size() > 1)
        lines << QStringLiteral("Sets %1 were skipped because their find texts are empty.")
                     .arg(setNumbers(listed));
    return lines.join(QStringLiteral("\r\n"));
}

// A paragraph of the closing message: its heading, then one line per entry;
// nothing when there are no entries. `many` takes the number of entries for
// its %1.
void appendParagraph(QString& text, const QStringList& entries, const QString& one,
                     const QString& many) {
    if (entries.isEmpty())
        return;
    text += QStringLiteral("\r\n\r\n") + (entries.size() == 1 ? one : many.arg(entries.size()));
    for (const QString& entry : entries)
        text += QStringLiteral("\r\n") + entry;
}

} // namespace

QString closingMessage(const QList<FileOutcome>& outcomes) {
    QStringList failed;
    QStringList replaced;
    QStringList retried;
    QStringList keptAfterDeath;
    bool retriedByDocument = true;
    for (const FileOutcome& outcome : outcomes) {
        if (!outcome.ok())
            failed << QDir::toNativeSeparators(outcome.path);
        if (outcome.written && outcome.replacedInput)
            replaced << QDir::toNativeSeparators(outcome.path);
        if (outcome.retried) {
            retried << QDir::toNativeSeparators(outcome.path);
            retriedByDocument = retriedByDocument && outcome.retryRoute == ReplaceRoute::Document;
        }
        if (outcome.officeDiedAfterStore)
            keptAfterDeath << QDir::toNativeSeparators(outcome.path);
    }
    // "Done." would hide the failures under the lines below.
    QString text = QStringLiteral("Done.");
    if (!failed.isEmpty())
        text = QStringLiteral("Finished: %1 of %2 %3 failed.")
                   .arg(failed.size())
                   .arg(outcomes.size())
                   .arg(outcomes.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"));
    if (!failed.isEmpty())
        text += QStringLiteral("\r\n\r\n") +
                (failed.size() == 1 ? QStringLiteral("The file that failed:")
                                    : QStringLiteral("The files that failed:")) +
                QStringLiteral("\r\n") + failed.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n\r\n") + ChangedCellsLine(outcomes);
    QStringList warned;
    for (const FileOutcome& outcome : outcomes)
        if (outcome.hasWarnings())
            warned << QDir::toNativeSeparators(outcome.path) + QStringLiteral(": ") +
                          WarningSummary(outcome);
    appendParagraph(text, warned, QStringLiteral("1 file was stored with warnings:"),
                    QStringLiteral("%1 files were stored with warnings:"));
    appendParagraph(text, replaced,
                    QStringLiteral("1 listed file was in the output folder and was replaced by "
                                   "its processed copy:"),
                    QStringLiteral("%1 listed files were in the output folder and were replaced "
                                   "by their processed copies:"));
    if (const QString skipped = skippedText(skippedSetsOf(outcomes)); !skipped.isEmpty())
        text += QStringLiteral("\r\n\r\n") + skipped;
    const QString how =
        retriedByDocument ? QStringLiteral(" through the document's own replace-all") : QString();
    appendParagraph(text, retried,
                    QStringLiteral("LibreOffice stopped working during 1 file, which was "
                                   "processed again with a fresh LibreOffice%1:")
                        .arg(how),
                    QStringLiteral("LibreOffice stopped working during %1 files, which were "
                                   "processed again with a fresh LibreOffice") +
                        how + u':');
    appendParagraph(text, keptAfterDeath,
                    QStringLiteral("LibreOffice stopped working after 1 file was stored; the "
                                   "stored copy was kept:"),
                    QStringLiteral("LibreOffice stopped working after %1 files were stored; the "
                                   "stored copies were kept:"));
    return text;
}

QString closingDetails(const QList<FileOutcome>& outcomes) {
    QStringList lines;
    for (const FileOutcome& outcome : outcomes) {
        QString line = QDir::toNativeSeparators(outcome.path) + QStringLiteral(": ");
        if (!outcome.ok())
            line += QStringLiteral("failed: ") + outcome.failureReason();
        else
            line += (outcome.hasWarnings() ? QStringLiteral("ok with warnings: ")
                                           : QStringLiteral("ok: ")) +
                    FileCountsText(outcome);
        lines << line;
        const QString indent = QStringLiteral("    ");
        for (const QString& warning : WarningLines(outcome))
            lines << indent + warning;
        if (outcome.retried)
            lines << indent + QStringLiteral("LibreOffice stopped working during this file, which "
                                             "was processed again with a fresh LibreOffice: %1")
                                  .arg(outcome.retryReason);
        if (outcome.officeDiedAfterStore)
            lines << indent + QStringLiteral("LibreOffice stopped working after the copy was "
                                             "stored, which was kept: %1")
                                  .arg(outcome.officeDeathReason);
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace tess
