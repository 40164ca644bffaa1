#include "office/uno/CreateOfficeBridge.h"

#include "office/uno/LibreOfficeBridge.h"
#include "office/uno/OfficeEnvironment.h"

namespace tess {

std::unique_ptr<OfficeBridge> createOfficeBridge() {
    return std::make_unique<uno::LibreOfficeBridge>(uno::officeOptionsFromEnvironment());
}

} // namespace tess
