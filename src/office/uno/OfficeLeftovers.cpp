#include "office/uno/OfficeLeftovers.h"

#include "office/uno/OfficePipes.h"
#include "office/uno/OfficeProcess.h"
#include "office/uno/OfficeProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <mutex>

namespace tess::uno {

int removeLeftoversOfEndedPrograms() {
    // The workers of a parallel run each start an office and come here at
    // once: one cleaner at a time, so that two never remove the same folder
    // together (each would find half of it gone and leave the other half).
    // Whoever comes later finds nothing of an ended program left.
    static std::mutex cleaner;
    const std::lock_guard lock(cleaner);
    int removed = 0;
    const QDir temp = QDir::temp();
    const QFileInfoList folders =
        temp.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        const auto owner = OfficeProfile::ownerOfFolder(folder.fileName());
        if (!owner || owner->isRunning() || !folder.isWritable())
            continue;
        const QString url =
            QString::fromUtf8(QUrl::fromLocalFile(folder.absoluteFilePath()).toEncoded());
        if (QDir(folder.absoluteFilePath()).removeRecursively())
            ++removed;
        if (const QString pipe = pipeFilePath(singleOfficePipeName(url)); !pipe.isEmpty())
            QFile::remove(pipe);
    }

    const QString prefix = pipeFilePrefix();
    if (prefix.isEmpty())
        return removed;
    const QFileInfo prefixInfo(prefix);
    const QDir pipeFolder = prefixInfo.dir();
    const QStringList pipes = pipeFolder.entryList({prefixInfo.fileName() + QLatin1Char('*')},
                                                   QDir::System | QDir::Files | QDir::Hidden);
    for (const QString& name : pipes) {
        const auto owner = ownerOfPipe(name.mid(prefixInfo.fileName().size()));
        if (owner && !owner->isRunning())
            QFile::remove(pipeFolder.filePath(name));
    }
    return removed;
}

} // namespace tess::uno
