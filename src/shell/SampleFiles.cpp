#include "shell/SampleFiles.h"

#include "shell/Form1.h"

namespace tess {

// Placeholders until the sample-file work lands.
void takeSampleRecord(AppContext&) {}
void loadSampleFiles(Form1&) {}

} // namespace tess
