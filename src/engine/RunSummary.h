#pragma once

#include "engine/ReplacementRun.h"

namespace tess {

// The closing message of a run: "Done." when every file went through;
// otherwise "Done." followed by how many of how many files failed and which.
QString doneMessage(const QList<FileOutcome>& outcomes);

// At most this many failed files are named in the closing message; the
// rest are counted.
constexpr int MaxNamedFailures = 20;

} // namespace tess
