#include "office/uno/CreateOfficeBridge.h"

#include "office/uno/LibreOfficeBridge.h"

namespace tess {

std::unique_ptr<OfficeBridge> createOfficeBridge() {
    uno::OfficeOptions options;
    // Where the office is, when it is not on the PATH or in a usual folder.
    options.officeLocation = qEnvironmentVariable("TESSALINE_SOFFICE");
    return std::make_unique<uno::LibreOfficeBridge>(std::move(options));
}

} // namespace tess
