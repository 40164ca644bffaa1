#include "sets/SetsFileActions.h"

#include "shell/Form1.h"

namespace tess {

// Placeholders until the sets-file work lands.
void saveSets(Form1&) {}
void openLoadSetsDialog(Form1&) {}

} // namespace tess
