#include "office/uno/OfficeEnvironment.h"

#include <QString>
#include <cmath>
#include <optional>

namespace tess::uno {

namespace {

constexpr double secondsPerDay = 86400;

std::optional<std::chrono::milliseconds> deadlineFrom(const char* variable) {
    bool isNumber = false;
    const double seconds = qEnvironmentVariable(variable).toDouble(&isNumber);
    // Written so that NaN fails too.
    if (!isNumber || !(seconds > 0 && seconds < secondsPerDay))
        return std::nullopt;
    // At least a millisecond: a deadline of nothing would fail every call.
    return std::chrono::milliseconds(qint64(std::ceil(seconds * 1000)));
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
