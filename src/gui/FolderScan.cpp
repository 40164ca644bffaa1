#include "gui/FolderScan.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/Procedure.h"
#include "core/SettingsStore.h"
#include "filelist/FileList.h"
#include "filelist/FolderFiles.h"
#include "filelist/FolderWalk.h"
#include "filelist/ListValidation.h"
#include "filelist/ListedPath.h"
#include "gui/MousePointer.h"

#include <optional>

namespace tess {

namespace {

void scan(FolderScanParts& parts, Procedure& proc) {
    std::optional<QString> answer;
    proc.step(100, [&] {
        answer = parts.dialogs.inputBox(
            kExtensionPrompt, applicationTitle(),
            parts.settings.read(QStringLiteral("Extension"), QStringLiteral("ods")));
    });
    const QString extension = answer.value_or(QString());
    if (extension.isEmpty())
        return;
    proc.step(102, [&] { parts.settings.write(QStringLiteral("Extension"), extension); });

    QString folder;
    proc.step(104, [&] {
        folder = parts.dialogs.browseForFolder(
            parts.owner, kSelectFolderPrompt,
            parts.settings.read(QStringLiteral("LastFolder"), QString()));
    });
    if (folder.isEmpty())
        return;
    proc.step(106, [&] { parts.settings.write(QStringLiteral("LastFolder"), folder); });

    proc.step(108, [&] { parts.pointer.set(MousePointer::Busy); });
    QStringList folderList;
    proc.step(110, [&] { folderList << FolderListEntry(folder); });
    proc.step(112, [&] { GetSubDirectories2016(folderList, true, parts.dialogs); });
    QStringList paths;
    proc.step(114, [&] { paths = FilesOfFolders(folderList, QStringLiteral("*.") + extension); });
    proc.step(116, [&] { parts.list.appendAll(paths); });
    proc.step(118, [&] { parts.pointer.set(MousePointer::Default); });
}

} // namespace

void AddAllFilesInFolder(FolderScanParts parts) {
    Procedure proc(parts.dialogs, ProcId::form1("PushButton6_Click"));
    scan(parts, proc);
    proc.step(120, [&] { ValidateListFiles(parts.list, parts.dialogs); });
}

} // namespace tess
