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
// The same rule for an explicit separator (tests use '\\').
QString GetFileName(const QString& path, QChar separator);

// Collapses doubled separators in one pass from the left (a run of three
// becomes two). A leading run of separators becomes exactly two, so that a
// network path keeps its two; on platforms without network paths of that form
// it becomes one, the root.
QString CollapseBackslashes(const QString& path);
// The rule for an explicit separator, with the given length of a collapsed
// leading run (tests use '\\' and 2).
QString CollapseSeparators(const QString& path, QChar separator, int leadingRun = 2);

// Deletes a file, read-only or not, and never reports a failure. Lets the
// window handle its pending events first.
void DeleteFileQuietly(const QString& path);
// Deletes a file even when it is read-only; throws tess::Failure.
void ForceDeleteFile(const QString& path);

// The file URL the office is given for a local path: every character that
// means something in a URL ('#', '?', '%', spaces, non-ASCII letters) is
// escaped, a relative path is taken from the current folder, and on this
// platform a leading run of separators counts as one (there are no network
// paths to keep).
QString FileUrl(const QString& path);

} // namespace tess
