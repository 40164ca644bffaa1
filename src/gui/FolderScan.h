#pragma once

#include <QString>

class QWidget;

namespace tess {

class Dialogs;
class FileList;
class MousePointer;
class Settings;

inline const QString kExtensionPrompt =
    QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt files, doc "
                   "for all doc files, etc.)");
inline const QString kSelectFolderPrompt = QStringLiteral("Please select folder:");

// What the folder scan works with: the list it fills, the window that owns
// the folder browser and shows the busy pointer, and the stores.
struct FolderScanParts {
    FileList& list;
    Dialogs& dialogs;
    Settings& settings;
    MousePointer& pointer;
    QWidget* owner = nullptr;
};

// "Add All Calc File(s) In Folder": asks for an extension and a folder, walks
// the folder's tree level by level and appends every file with that
// extension, then validates the whole list (on every way out).
void AddAllFilesInFolder(FolderScanParts parts);

} // namespace tess
