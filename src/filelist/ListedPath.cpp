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
    const QChar doubled[] = {QDir::separator(), QDir::separator()};
    if (!path.contains(QStringView(doubled, 2)))
        return path; // nothing to collapse: the common case
#ifdef Q_OS_WIN
    return CollapseBackslashes(path);
#else
    const QChar separator = doubled[0];
    if (!path.startsWith(separator))
        return CollapseBackslashes(path);
    qsizetype start = 1;
    while (start < path.size() && path[start] == separator)
        ++start;
    return separator + CollapseBackslashes(path.mid(start));
#endif
}

} // namespace tess
