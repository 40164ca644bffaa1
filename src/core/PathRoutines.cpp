#include "core/PathRoutines.h"

#include "core/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tess {

bool FolderExists(const QString& path) {
    if (path.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    // The folder walk asks this for every folder of a tree: one plain stat
    // is much cheaper than a QFileInfo.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
#else
    return QFileInfo(path).isDir();
#endif
}

QString GetExtension(const QString& path) {
    if (path.isEmpty())
        return QString();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot >= 1) // 1-based position 2 or more
        return path.mid(dot + 1);
    return path;
}

QString GetFileName(const QString& path, QChar separator) {
    const qsizetype last = path.lastIndexOf(separator);
    return last < 0 ? path : path.mid(last + 1);
}

QString GetFileName(const QString& path) {
    return GetFileName(path, QDir::separator());
}

QString CollapseSeparators(const QString& path, QChar separator, int leadingRun) {
    // Nothing to collapse, the common case of a listed file: no copy made.
    const QChar doubled[] = {separator, separator};
    if (!path.contains(QStringView(doubled, 2)) && (leadingRun == 1 || !path.startsWith(separator)))
        return path;
    auto collapsePairs = [&](QStringView text) {
        QString result;
        result.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            result += text[i];
            if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator)
                ++i; // the pair is consumed: no overlap
        }
        return result;
    };
    if (!path.startsWith(separator))
        return collapsePairs(path);
    qsizetype k = 1;
    while (k < path.size() && path[k] == separator)
        ++k;
    return QString(leadingRun, separator) + collapsePairs(QStringView(path).mid(k));
}

QString CollapseBackslashes(const QString& path) {
#if defined(Q_OS_WIN)
    return CollapseSeparators(path, QDir::separator(), 2);
#else
    return CollapseSeparators(path, QDir::separator(), 1);
#endif
}

void ForceDeleteFile(const QString& path) {
    QFile file(path);
    if (file.exists())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    if (!file.remove())
        throw Failure(QStringLiteral("%1 could not be deleted: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
}

void DeleteFileQuietly(const QString& path) {
    QCoreApplication::processEvents();
    try {
        if (!QFile::remove(path))
            ForceDeleteFile(path);
    } catch (...) {
        // Quiet by design: a file left in place shows up in the next step.
    }
}

QString FileUrl(const QString& path) {
    QString local = QDir::fromNativeSeparators(path);
    if (QDir::isRelativePath(local))
        local = QDir::currentPath() + QLatin1Char('/') + local;
#if !defined(Q_OS_WIN)
    // "//folder" would become a URL with the host "folder".
    qsizetype slashes = 0;
    while (slashes < local.size() && local[slashes] == QLatin1Char('/'))
        ++slashes;
    if (slashes > 1)
        local.remove(0, slashes - 1);
#endif
    return QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded);
}

} // namespace tess
