#include "filelist/FolderWalk.h"

#include <QDir>
#include <QFileInfo>

namespace tess {

// First version; the complete walk comes with the folder scan work.
QStringList GetFilesInFolder(const QString& folder, const QString& pattern) {
    QDir dir(folder);
    return dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

bool FileIsPresent(const QString& path) { return QFileInfo(path).isFile(); }

bool HasBadNameCharacters(const QString& name) {
    for (QChar c : name)
        if (c.unicode() < 32 || c == QLatin1Char('?'))
            return true;
    return false;
}

void GetSubDirectories2016(QStringList&, bool, Dialogs&) {}

} // namespace tess
