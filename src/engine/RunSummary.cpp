#include "engine/RunSummary.h"

#include <QStringList>
#include <algorithm>

namespace tess {

QString setNumbers(const QList<int>& indexes) {
    QStringList numbers;
    for (const int index : indexes)
        numbers << QString::number(index + 1);
    if (numbers.size() < 2)
        return numbers.join(QString());
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QList<SkippedSet> skippedSetsOf(const QList<FileOutcome>& outcomes) {
    QList<SkippedSet> skipped;
    for (const FileOutcome& outcome : outcomes)
        for (const SkippedSet& set : outcome.skippedSets)
            if (!skipped.contains(set))
                skipped << set;
    return skipped;
}

} // namespace tess
