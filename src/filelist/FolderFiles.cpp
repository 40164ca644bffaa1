#include "filelist/FolderFiles.h"

#include "filelist/FileAttributes.h"
#include "filelist/FolderWalk.h"
#include "filelist/ListedPath.h"
#include "shell/Procedure.h"

#include <QDir>

namespace tess {

namespace {
constexpr int kArchiveHidden = Attribute::Archive | Attribute::Hidden;
}

QStringList FilesOfFolders(const QStringList& folderList, const QString& pattern, Procedure& proc,
                           int attributeLabel) {
    QStringList paths;
    for (const QString& entry : folderList) {
        const QString folder = entry.isEmpty() ? entry : entry.chopped(1);
        for (const QString& name : GetFilesInFolder(folder, pattern)) {
            if (name.startsWith(QLatin1Char('~')))
                continue;
            const QString path = folder + QDir::separator() + name;
            if (!FileIsPresent(path))
                continue;
            if (proc.check(attributeLabel, [&] { return FileAttributes(path) != kArchiveHidden; }))
                paths << CollapseJoinedPath(path);
        }
    }
    return paths;
}

} // namespace tess
