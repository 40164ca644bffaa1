#pragma once

#include <QString>

namespace tess {

class Dialogs;
class FileList;

// The open-files dialog of "Add Calc File(s)".
inline const QString kAddFilesTitle =
    QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
inline const QString kAddFilesFilter =
    QStringLiteral("Calc Spreadsheets (*.ods;*.ots;*.sxc;*.stc)|*.ods;*.ots;*.sxc;*.stc|"
                   "All Files (*.*)|*.*");
inline const QString kTooManyFilesMessage =
    QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add "
                   "All\" button.");

// Lets the user pick files, appends them in the dialog's order and validates
// the whole list, also after Cancel. A dialog that cannot hold the selection
// gives the too-many-files message instead, and nothing else happens.
void AddFilesFromDialog(FileList& list, Dialogs& dialogs);

} // namespace tess
