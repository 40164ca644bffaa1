#pragma once

#include "engine/ReplacementRun.h"

namespace tess {

// The closing message of a run: "Done." when every file went through, then,
// each after an empty line where it applies: how many of how many files
// failed and which; which listed files lay in the output folder and were
// replaced by their processed copies; which find/replace sets were skipped
// because their find text is empty.
QString doneMessage(const QList<FileOutcome>& outcomes);

// Every set skipped in a run, each once, in the order first met.
QList<SkippedSet> skippedSetsOf(const QList<FileOutcome>& outcomes);

// "2", "2 and 5", "2, 5 and 9": the 1-based numbers of sets.
QString setNumbers(const QList<int>& indexes);

} // namespace tess
