#pragma once

#include "engine/ReplaceJob.h"

#include <QString>

namespace tess {

class Form1;

// The job the main window's controls describe at this moment: the listed
// files, the pair or the sets of the selected page, Match case and the
// output folder. Taken once, when a run starts.
ReplaceJob windowJob(Form1& form);

// Why a job has nothing to replace ("Nothing to replace: Find what is
// empty."), or nothing when it has something.
QString nothingToReplace(const ReplaceJob& job);

} // namespace tess
