#pragma once

#include <QString>

namespace tess {

// Path routines. They keep the rules the program has always had for the
// backslash and apply them to the platform's separator (QDir::separator()).

// True when path names an existing folder. Never fails.
bool FolderExists(const QString& path);

// The text after the last "." of the whole path when that dot is at position
// 2 or later; the path itself when there is no such dot; "" for "".
QString GetExtension(const QString& path);

// The text after the last separator, or the path itself.
QString GetFileName(const QString& path);

// Collapses doubled separators in one pass from the left; a leading run of
// separators becomes exactly two (a network path keeps its two).
QString CollapseBackslashes(const QString& path);
// The same rule for an explicit separator (tests use '\\').
QString CollapseSeparators(const QString& path, QChar separator);

// Deletes a file, read-only or not, and never reports a failure.
void DeleteFileQuietly(const QString& path);
// Deletes a file even when it is read-only; throws tess::Failure.
void ForceDeleteFile(const QString& path);

} // namespace tess
