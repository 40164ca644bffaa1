#pragma once

namespace tess {

struct AppContext;
class Form1;

// Records the sample files found beside the program ("Snapshot").
void takeSampleRecord(AppContext& context);
// "Load Sample/Example Files".
void loadSampleFiles(Form1& form);

} // namespace tess
