#include "engine/StartReplacing.h"

#include "shell/Form1.h"

namespace tess {

// Placeholder until the engine work lands.
void startReplacing(Form1&) {}

} // namespace tess
