#include "filelist/ListedPath.h"

#include "engine/PathRoutines.h"

#include <QDir>

namespace tess {

QString FolderListEntry(const QString& folder) {
    if (folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

QString CollapseJoinedPath(const QString& path) {
#ifdef Q_OS_WIN
    return CollapseBackslashes(path);
#else
    const QChar separator = QDir::separator();
    if (!path.startsWith(separator))
        return CollapseBackslashes(path);
    qsizetype start = 1;
    while (start < path.size() && path[start] == separator)
        ++start;
    return separator + CollapseBackslashes(path.mid(start));
#endif
}

} // namespace tess
