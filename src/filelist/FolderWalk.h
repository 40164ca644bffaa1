#pragma once

#include <QString>
#include <QStringList>

namespace tess {

class Dialogs;

// Names (no folder part) of the files in folder matching the wildcard
// pattern, in the order the file system lists them; hidden files included,
// folders excluded; each one checked with FileIsPresent. Never fails.
QStringList GetFilesInFolder(const QString& folder, const QString& pattern);

// True when path can be opened as an existing file. Never fails.
bool FileIsPresent(const QString& path);

// True when a name holds a control character or "?".
bool HasBadNameCharacters(const QString& name);

// Extends the folder list (entries end with a separator) breadth first with
// the subfolders the walk accepts.
void GetSubDirectories2016(QStringList& folders, bool recurse, Dialogs& dialogs);

} // namespace tess
