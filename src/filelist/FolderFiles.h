#pragma once

#include <QString>
#include <QStringList>

namespace tess {

class Procedure;

// The files a walked folder list contributes to the file list: for every
// entry, in order, the names GetFilesInFolder gives for pattern, without
// those starting with "~", joined to their folder, kept when the file is
// present and not exactly archive + hidden (a dot-file here). A file whose
// attributes cannot be read is reported through proc with the label given
// and kept.
QStringList FilesOfFolders(const QStringList& folderList, const QString& pattern, Procedure& proc,
                           int attributeLabel);

} // namespace tess
