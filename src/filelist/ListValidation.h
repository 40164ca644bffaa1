#pragma once

#include <QString>

namespace tess {

class Dialogs;
class FileList;

// True for the spreadsheet extensions the run works with (ods, ots, sdc,
// sxc, stc), in any letter case.
bool IsAcceptedExtension(const QString& extension);

// The question that names the rejected entries; report holds each of them
// followed by CR LF.
QString RejectedFilesQuestion(const QString& report);

// Checks every entry of the list by its extension; when some do not fit,
// names them all in one Yes/No question (Yes the default) and removes them
// on Yes.
void ValidateListFiles(FileList& list, Dialogs& dialogs);

} // namespace tess
