#pragma once

#include "engine/ReplacementRun.h"

namespace tess {

// Every set skipped in a run, each once, in the order first met.
QList<SkippedSet> skippedSetsOf(const QList<FileOutcome>& outcomes);

// "2", "2 and 5", "2, 5 and 9": the 1-based numbers of sets.
QString setNumbers(const QList<int>& indexes);

} // namespace tess
