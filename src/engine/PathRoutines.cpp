#include "engine/PathRoutines.h"

#include "shell/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tess {

bool FolderExists(const QString& path) {
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

QString GetExtension(const QString& path) {
    if (path.isEmpty())
        return QString();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot >= 1) // 1-based position 2 or more
        return path.mid(dot + 1);
    return path;
}

QString GetFileName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QDir::separator());
    return slash < 0 ? path : path.mid(slash + 1);
}

QString CollapseSeparators(const QString& path, QChar separator) {
    const QString pair(2, separator);
    auto collapsePairs = [&](const QString& text) {
        QString result;
        result.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator) {
                result += separator;
                ++i; // the pair is consumed: no overlap
            } else {
                result += text[i];
            }
        }
        return result;
    };
    if (!path.startsWith(separator))
        return collapsePairs(path);
    qsizetype k = 1;
    while (k < path.size() && path[k] == separator)
        ++k;
    return pair + collapsePairs(path.mid(k));
}

QString CollapseBackslashes(const QString& path) {
    return CollapseSeparators(path, QDir::separator());
}

void ForceDeleteFile(const QString& path) {
    QFile file(path);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    if (!file.remove())
        throw Failure(file.errorString());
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

} // namespace tess
