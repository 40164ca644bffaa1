#pragma once

#include "engine/ReplacementRun.h"

namespace tess {

// The closing message of a run: "Done.", then, each after an empty line:
// how many of how many files failed and which (when any did); how many cells
// changed in how many files; which files were stored with warnings and what
// they are (when any were); which listed files lay in the output folder and
// were replaced by their processed copies (when any did); which find/replace
// sets were skipped because their find text is empty (when any were); which
// files were processed again after the office stopped working, and which
// were stored before it stopped (when any were).
QString doneMessage(const QList<FileOutcome>& outcomes);

// Every set skipped in a run, each once, in the order first met.
QList<SkippedSet> skippedSetsOf(const QList<FileOutcome>& outcomes);

// "2", "2 and 5", "2, 5 and 9": the 1-based numbers of sets.
QString setNumbers(const QList<int>& indexes);

} // namespace tess
