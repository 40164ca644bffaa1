#pragma once

#include "engine/ReplaceJob.h"
#include "engine/ReplacementRun.h"

namespace tess {

// The line label the window's error report gives a failed statement of a
// run. The replace-all has one label for the single pair and another for the
// sets list.
int stepLabel(RunStep step, SetsSource source);

} // namespace tess
