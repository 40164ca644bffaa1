#include "office/uno/CreateOfficeBridge.h"

#include "office/uno/LibreOfficeBridge.h"

namespace tess {

std::unique_ptr<OfficeBridge> createOfficeBridge() {
    uno::OfficeOptions options;
    // Where the office is, when it is not on the PATH or in a usual folder.
    options.officeLocation = qEnvironmentVariable("TESSALINE_SOFFICE");
    // The longest any call to the office may take, loads and stores included,
    // in seconds: a slow machine may need more, a test that stops the office
    // on purpose less.
    bool isNumber = false;
    const double seconds = qEnvironmentVariable("TESSALINE_OFFICE_DEADLINE").toDouble(&isNumber);
    if (isNumber && seconds > 0 && seconds < 86400) {
        const std::chrono::milliseconds deadline(qint64(seconds * 1000));
        options.callDeadline = deadline;
        options.documentDeadline = deadline;
    }
    return std::make_unique<uno::LibreOfficeBridge>(std::move(options));
}

} // namespace tess
