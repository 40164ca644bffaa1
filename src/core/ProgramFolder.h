#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// The files a program folder holds: read at run time from the program folder.
QStringList shippedFileNames();

// The program folder, where the samples, the pointer files, the window icon
// and the optional style sheet are read from, for a program whose executable
// lies in executableFolder: that folder itself when it holds any of the
// shipped files (a build tree, or a copy kept together in one folder); else
// the installed data folder, installedFolder taken relative to the
// executable's folder (share/tessaline beside bin/), when it exists; else the
// executable's folder. Clean, absolute, without a trailing separator.
QString programFolderFor(const QString& executableFolder, const QString& installedFolder);

// The program folder of the running program; its installed data folder is
// where cmake/Install.cmake puts it.
QString programFolder();

} // namespace tess
