#include "engine/uno/CreateOfficeBridge.h"

namespace tess {

// Placeholder until the LibreOffice bridge lands.
std::unique_ptr<OfficeBridge> createOfficeBridge() { return nullptr; }

} // namespace tess
