#pragma once

#include "engine/ReplacementRun.h"

#include <QString>

namespace tess {

// The message at the end of a window's run: a heading, "Done." when every
// file went through and "Finished: 3 of 300 files failed." when some did not,
// then, each after an empty line: which files failed (when any did); how many
// cells changed in how many files; which files were stored with warnings and
// what they are (when any were); which listed files lay in the output folder
// and were replaced by their processed copies (when any did); which
// find/replace sets were skipped because their find text is empty (when any
// were); which files were processed again after the office stopped working,
// and which were stored before it stopped (when any were).
QString closingMessage(const QList<FileOutcome>& outcomes);

// The message's details, one entry per file in list order: its status, the
// cells changed per sheet or why it failed, and its warnings in full on the
// lines below it, indented.
QString closingDetails(const QList<FileOutcome>& outcomes);

} // namespace tess
