#include "engine/InputFileCheck.h"

#include <QDir>
#include <QFileInfo>

namespace tess {

QString InputFileProblem(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        if (info.isSymLink())
            return QStringLiteral("the file does not exist (it is a link to %1, which is missing)")
                .arg(QDir::toNativeSeparators(info.symLinkTarget()));
        return QStringLiteral("the file does not exist");
    }
    if (info.isDir())
        return info.isReadable() ? QStringLiteral("it is a folder, not a file")
                                 : QStringLiteral("the folder cannot be read (permission denied)");
    if (!info.isReadable())
        return QStringLiteral("the file cannot be read (permission denied)");
    if (info.isFile() && info.size() == 0)
        return QStringLiteral("the file is empty");
    return QString();
}

} // namespace tess
