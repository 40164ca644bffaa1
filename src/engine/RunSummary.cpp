#include "engine/RunSummary.h"

#include <QDir>
#include <QStringList>

namespace tess {

QString doneMessage(const QList<FileOutcome>& outcomes) {
    QStringList failed;
    for (const FileOutcome& outcome : outcomes)
        if (!outcome.ok())
            failed << QDir::toNativeSeparators(outcome.path);
    QString text = QStringLiteral("Done.");
    if (failed.isEmpty())
        return text;
    text += QStringLiteral("\r\n\r\n%1 of %2 %3 failed:")
                .arg(failed.size())
                .arg(outcomes.size())
                .arg(outcomes.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"));
    for (qsizetype i = 0; i < failed.size() && i < MaxNamedFailures; ++i)
        text += QStringLiteral("\r\n") + failed[i];
    if (failed.size() > MaxNamedFailures)
        text += QStringLiteral("\r\n... and %1 more.").arg(failed.size() - MaxNamedFailures);
    return text;
}

} // namespace tess
