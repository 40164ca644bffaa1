#pragma once

#include <QString>

namespace tess {

// File attribute bits as the program has always tested them. On this
// platform they are derived from the file system: read-only when the owner
// may not write, hidden when the name starts with ".", directory, archive for
// a regular file, reparse point for a symbolic link. System is never set.
namespace Attribute {
constexpr int ReadOnly = 1;
constexpr int Hidden = 2;
constexpr int System = 4;
constexpr int Directory = 16;
constexpr int Archive = 32;
constexpr int ReparsePoint = 1024;
} // namespace Attribute

// The attribute bits of path (a trailing separator is allowed). A symbolic
// link gives the reparse-point bit together with the directory or archive
// bit of what it leads to. Throws tess::Failure numbered 76 (path not found)
// when there is nothing at path, 70 (permission denied) when it cannot be
// examined, 75 otherwise.
int FileAttributes(const QString& path);

// True when path names the root folder of its drive ("/" here).
bool IsRootFolder(const QString& path);

} // namespace tess
