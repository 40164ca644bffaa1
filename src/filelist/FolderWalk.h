#pragma once

#include <QString>
#include <QStringList>

namespace tess {

class Dialogs;
struct WalkControl;

// Names (no folder part) of the files in folder matching the wildcard
// pattern (see WildcardPattern), sorted as a Windows file system lists them;
// hidden files included, folders excluded; each one checked with
// FileIsPresent. Never fails.
QStringList GetFilesInFolder(const QString& folder, const QString& pattern);

// True when path can be opened as an existing file (a folder cannot). Never
// fails.
bool FileIsPresent(const QString& path);

// True when a name holds a control character (codes 0 to 31 and 127 to 159),
// "?", or a character that could not be decoded from the file system.
bool HasBadNameCharacters(const QString& name);

// Extends the folder list (entries end with a separator) with the subfolders
// the walk accepts, level by level: all first-level subfolders, then all
// second-level ones, each level grouped by parent. A folder is walked once,
// however many ways lead to it. The window keeps processing its messages.
// Failures are reported with the error report, or skipped silently once the
// folders are being listed. The control may end the walk early (the list is
// then incomplete) and is told of the folders left out for their names.
void GetSubDirectories2016(QStringList& folders, bool recurse, Dialogs& dialogs);
void GetSubDirectories2016(QStringList& folders, bool recurse, Dialogs& dialogs,
                           const WalkControl& control);

// The longest folder path and name the walk takes (the platform's limit).
constexpr qsizetype kPathLengthLimit = 4096;

} // namespace tess
