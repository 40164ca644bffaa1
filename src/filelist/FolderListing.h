#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// Directory reading for the folder walk, one level at a time. Names come
// sorted without regard to case (ties broken by case), the order a Windows
// file system lists them in, so that a walk is repeatable.

// Names of the folders in folder (symbolic links to folders included; "."
// and ".." left out). Throws tess::Failure numbered 76 (path not found) or
// 70 (permission denied) when the folder cannot be read, 75 otherwise.
QStringList ListSubfolderNames(const QString& folder);

// Names of the entries in folder that are not folders, hidden ones
// included. Gives nothing when the folder cannot be read.
QStringList ListNonFolderNames(const QString& folder);

// What makes two paths the same folder (device and node here); empty when
// the folder cannot be examined.
QByteArray FolderIdentity(const QString& folder);

// Sorts names the way ListSubfolderNames gives them.
void SortFolderNames(QStringList& names);

} // namespace tess
