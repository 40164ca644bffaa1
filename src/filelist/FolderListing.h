#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "filelist/WildcardPattern.h"

namespace tess {

class WildcardPattern;

// Directory reading for the folder walk, one folder at a time. Entries come
// sorted without regard to case (ties broken by case), the order a Windows
// file system lists them in, so that a walk is repeatable.

struct Subfolder {
    QString name;
    QByteArray identity; // what makes two paths the same folder; see FolderIdentity
    QByteArray rawName;  // the name's bytes, when they cannot be decoded
};

// The folders in folder (symbolic links to folders included; "." and ".."
// left out). Throws tess::Failure numbered 76 (path not found) or 70
// (permission denied) when the folder cannot be read, 75 otherwise.
QList<Subfolder> ListSubfolders(const QString& folder);

struct PresentFile {
    QString name;
    // The file's attribute value is exactly archive + hidden (a plain
    // dot-file that is not read-only).
    bool archiveAndHiddenOnly = false;
};

// The entries of folder whose names match one of the patterns and that
// FileIsPresent takes (existing files, links to them included, folders not),
// hidden ones included. Gives nothing when the folder cannot be read. A
// matching name that cannot be decoded (its path would name no file) is left
// out; when `undecodable` is given its bytes are appended there.
QList<PresentFile> ListPresentFiles(const QString& folder, const QList<WildcardPattern>& patterns,
                                    QList<QByteArray>* undecodable = nullptr);
QList<PresentFile> ListPresentFiles(const QString& folder, const WildcardPattern& pattern);

// What makes two paths the same folder (device and node here); empty when
// the path is not a folder that can be examined.
QByteArray FolderIdentity(const QString& folder);

} // namespace tess
