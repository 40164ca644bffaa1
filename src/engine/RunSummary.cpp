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
    for (const QString& path : failed)
        text += QStringLiteral("\r\n") + path;
    return text;
}

} // namespace tess
