#include "office/uno/OfficeEnvironment.h"

#include "core/DeadlineSeconds.h"

#include <QString>
#include <optional>

namespace tess::uno {

namespace {

std::optional<std::chrono::milliseconds> deadlineFrom(const char* variable) {
    return deadlineFromSeconds(qEnvironmentVariable(variable));
}

} // namespace

OfficeOptions officeOptionsFromEnvironment() {
    OfficeOptions options;
    // Where the office is, when it is not on the PATH or in a usual folder.
    options.officeLocation = qEnvironmentVariable("TESSALINE_SOFFICE");
    // A slow machine may need more time, a test that stops the office on
    // purpose less.
    if (const auto deadline = deadlineFrom("TESSALINE_OFFICE_DEADLINE")) {
        options.callDeadline = *deadline;
        options.documentDeadline = *deadline;
    }
    if (const auto deadline = deadlineFrom("TESSALINE_OFFICE_START_DEADLINE"))
        options.startDeadline = *deadline;
    return options;
}

} // namespace tess::uno
