#pragma once

#include "engine/ReplacementRun.h"

namespace tess {

// The closing message of a run: "Done." when every file went through;
// otherwise "Done." followed by how many of how many files failed and which.
QString doneMessage(const QList<FileOutcome>& outcomes);

} // namespace tess
