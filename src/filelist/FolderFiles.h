#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// The files a walked folder list contributes to the file list: for every
// entry, in order, the names GetFilesInFolder gives for pattern, without
// those starting with "~", joined to their folder, kept when the file is
// present and its attributes are not exactly archive + hidden (a plain
// dot-file here). Each file's presence and attributes are read once, in the
// same listing.
QStringList FilesOfFolders(const QStringList& folderList, const QString& pattern);

} // namespace tess
