#include "filelist/FolderFiles.h"
#include "core/PathRoutines.h"

#include "filelist/FolderListing.h"
#include "filelist/ListedPath.h"
#include "filelist/WildcardPattern.h"

#include <QDir>

namespace tess {

QStringList FilesOfFolders(const QStringList& folderList, const QString& pattern) {
    const WildcardPattern wildcard(pattern);
    QStringList paths;
    for (const QString& entry : folderList) {
        const QString folder = entry.isEmpty() ? entry : entry.chopped(1);
        const QString prefix = folder + QDir::separator();
        for (const PresentFile& file : ListPresentFiles(prefix, wildcard)) {
            if (file.name.startsWith(QLatin1Char('~')) || file.archiveAndHiddenOnly)
                continue;
            paths << CollapseBackslashes(prefix + file.name);
        }
    }
    return paths;
}

} // namespace tess
