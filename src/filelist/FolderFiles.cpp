#include "filelist/FolderFiles.h"

#include "core/PathRoutines.h"
#include "filelist/FolderListing.h"
#include "filelist/ListedPath.h"
#include "filelist/WalkControl.h"
#include "filelist/WildcardPattern.h"

#include <QDir>
#include <QFile>

namespace tess {

QStringList FilesOfFolders(const QStringList& folderList, const QString& pattern) {
    return FilesOfFolders(folderList, QStringList{pattern}, WalkControl{});
}

QStringList FilesOfFolders(const QStringList& folderList, const QStringList& patterns,
                           const WalkControl& control) {
    QList<WildcardPattern> wildcards;
    for (const QString& pattern : patterns)
        wildcards << WildcardPattern(pattern);
    QStringList paths;
    QList<QByteArray> undecodable;
    for (const QString& entry : folderList) {
        if (control.stopped())
            break;
        const QString folder = entry.isEmpty() ? entry : entry.chopped(1);
        const QString prefix = folder + QDir::separator();
        undecodable.clear();
        for (const PresentFile& file :
             ListPresentFiles(prefix, wildcards, control.skippedNames ? &undecodable : nullptr)) {
            if (file.name.startsWith(QLatin1Char('~')) || file.archiveAndHiddenOnly)
                continue;
            paths << CollapseBackslashes(prefix + file.name);
        }
        for (const QByteArray& name : std::as_const(undecodable))
            control.skippedNames->append(QFile::encodeName(CollapseBackslashes(prefix)) + name);
    }
    return paths;
}

} // namespace tess
