#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tess {

QStringList shippedFileNames() {
    return {QStringLiteral("Samples"), QStringLiteral("HAND-M.CUR"), QStringLiteral("drag.ico"),
            QStringLiteral("tessaline.png"), QStringLiteral("x")};
}

QString programFolderFor(const QString& executableFolder, const QString& installedFolder) {
    const QDir beside(QDir::cleanPath(QFileInfo(executableFolder).absoluteFilePath()));
    for (const QString& name : shippedFileNames())
        if (QFileInfo::exists(beside.filePath(name)))
            return beside.path();
    const QString installed = QDir::cleanPath(beside.filePath(installedFolder));
    if (QFileInfo(installed).isDir())
        return installed;
    return beside.path();
}

QString programFolder() {
    return programFolderFor(QCoreApplication::applicationDirPath(),
                            QStringLiteral(TESSALINE_INSTALLED_PROGRAM_FOLDER));
}

} // namespace tess
