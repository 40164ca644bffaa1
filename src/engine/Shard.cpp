#include "engine/Shard.h"

#include "core/Failure.h"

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
    const int part = match.captured(1).toInt();
    const int parts = match.captured(2).toInt();
    if (part < 1 || parts < 1 || part > parts)
        throw refuse();
    return Shard{part, parts};
}

QStringList filesOfShard(const QStringList& sortedFiles, Shard shard) {
    QStringList files;
    files.reserve(sortedFiles.size() / shard.parts + 1);
    for (qsizetype i = shard.part - 1; i < sortedFiles.size(); i += shard.parts)
        files << sortedFiles[i];
    return files;
}

QStringList sortedForShards(QStringList files) {
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return files;
}

} // namespace tess
