#include "core/DeadlineSeconds.h"

#include <cmath>

namespace tess {

std::optional<std::chrono::milliseconds> deadlineFromSeconds(const QString& text) {
    constexpr double secondsPerDay = 86400;
    bool isNumber = false;
    const double seconds = text.toDouble(&isNumber);
    // Written so that NaN fails too.
    if (!isNumber || !(seconds > 0 && seconds < secondsPerDay))
        return std::nullopt;
    // At least a millisecond: a deadline of nothing would fail every call.
    return std::chrono::milliseconds(qint64(std::ceil(seconds * 1000)));
}

} // namespace tess
