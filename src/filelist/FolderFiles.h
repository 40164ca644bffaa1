#pragma once

#include <QString>
#include <QStringList>

namespace tess {

struct WalkControl;

// The files a walked folder list contributes to the file list: for every
// entry, in order, the names GetFilesInFolder gives for pattern, without
// those starting with "~", joined to their folder, kept when the file is
// present and its attributes are not exactly archive + hidden (a plain
// dot-file here). Each file's presence and attributes are read once, in the
// same listing.
QStringList FilesOfFolders(const QStringList& folderList, const QString& pattern);

// The same for names matching any of several patterns (each folder's files
// still come in one sorted run), with the caller's control: the listing ends
// when it asks to stop, and names that cannot be decoded are told to it.
QStringList FilesOfFolders(const QStringList& folderList, const QStringList& patterns,
                           const WalkControl& control);

} // namespace tess
