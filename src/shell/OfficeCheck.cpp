#include "shell/OfficeCheck.h"

#include "shell/AppContext.h"

namespace tess {

// Placeholder until the engine work lands.
bool checkOfficeSuite(AppContext&) { return true; }

} // namespace tess
