#include "gui/FolderScan.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/Procedure.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "filelist/FolderFiles.h"
#include "filelist/FolderWalk.h"
#include "filelist/ListValidation.h"
#include "filelist/ListedPath.h"
#include "filelist/WalkControl.h"
#include "gui/MousePointer.h"
#include "gui/WindowCloseWatch.h"

#include <optional>

namespace tess {

namespace {

// False when the window was closed during the scan.
bool scan(FolderScanParts& parts, Procedure& proc) {
    std::optional<QString> answer;
    proc.step(100, [&] {
        answer = parts.dialogs.inputBox(kExtensionPrompt, applicationTitle(),
                                        parts.settings.scanExtension());
    });
    const QString extension = answer.value_or(QString());
    if (extension.isEmpty())
        return true;
    proc.step(102, [&] { parts.settings.setScanExtension(extension); });

    QString folder;
    proc.step(104, [&] {
        folder = parts.dialogs.browseForFolder(parts.owner, kSelectFolderPrompt,
                                               parts.settings.lastScanFolder());
    });
    if (folder.isEmpty())
        return true;
    proc.step(106, [&] { parts.settings.setLastScanFolder(folder); });

    proc.step(108, [&] { parts.pointer.set(MousePointer::Busy); });
    // Closing the window ends the program: the walk stops at its next
    // folder and nothing more is done.
    const WindowCloseWatch closeWatch(parts.owner);
    WalkControl control;
    control.stopRequested = [&closeWatch] { return closeWatch.closed(); };
    QStringList folderList;
    proc.step(110, [&] { folderList << FolderListEntry(folder); });
    proc.step(112, [&] { GetSubDirectories2016(folderList, true, parts.dialogs, control); });
    QStringList paths;
    proc.step(114, [&] {
        paths = FilesOfFolders(folderList, {QStringLiteral("*.") + extension}, control);
    });
    if (closeWatch.closed()) {
        proc.step(118, [&] { parts.pointer.set(MousePointer::Default); });
        return false;
    }
    proc.step(116, [&] { parts.list.appendAll(paths); });
    proc.step(118, [&] { parts.pointer.set(MousePointer::Default); });
    return true;
}

} // namespace

void AddAllFilesInFolder(FolderScanParts parts) {
    Procedure proc(parts.dialogs, ProcId::form1("PushButton6_Click"));
    if (scan(parts, proc))
        proc.step(120, [&] { ValidateListFiles(parts.list, parts.dialogs); });
}

} // namespace tess
