#include "filelist/ListedPath.h"

#include <QDir>

namespace tess {

QString FolderListEntry(const QString& folder) {
    if (folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

} // namespace tess
