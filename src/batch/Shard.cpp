#include "batch/Shard.h"

#include "core/Failure.h"
#include "engine/OutputFiles.h"
#include "engine/OutputGuard.h"

#include <QRegularExpression>
#include <algorithm>

namespace tess {

Shard parseShard(const QString& text) {
    static const QRegularExpression pair(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
    const QRegularExpressionMatch match = pair.match(text.trimmed());
    const auto refuse = [&] {
        return Failure(QStringLiteral("--shard needs K/N with 1 <= K <= N, such as 2/8, not \"%1\"")
                           .arg(text));
    };
    if (!match.hasMatch())
        throw refuse();
    const int index = match.captured(1).toInt();
    const int count = match.captured(2).toInt();
    if (index < 1 || count < 1 || index > count)
        throw refuse();
    return Shard{index, count};
}

QStringList filesOfShard(const QStringList& sortedFiles, Shard shard) {
    QStringList files;
    files.reserve(sortedFiles.size() / shard.count + 1);
    for (qsizetype i = shard.index - 1; i < sortedFiles.size(); i += shard.count)
        files << sortedFiles[i];
    return files;
}

QStringList sortedForShards(QStringList files) {
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return files;
}

void reserveOutputsOfOtherShards(OutputGuard& guard, const QStringList& sortedFiles, Shard shard,
                                 const QString& outputFolder, bool mayReplaceInputs,
                                 bool keepFormat) {
    if (shard.isWhole())
        return;
    // The names' owners, found with the guard's own idea of one name.
    OutputGuard owners(mayReplaceInputs);
    for (qsizetype i = 0; i < sortedFiles.size(); ++i) {
        const QString& path = sortedFiles[i];
        const QString output = PlannedOutputPath(outputFolder, path, keepFormat);
        if (!owners.refusal(path, output, {}).isEmpty())
            continue; // an earlier file owns the name, or this one may not have it
        owners.written(path, output);
        if (i % shard.count != shard.index - 1)
            guard.written(path, output);
    }
}

} // namespace tess
