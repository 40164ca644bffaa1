#include "core/UiYield.h"

#include <QCoreApplication>

namespace tess {

namespace {
constexpr qint64 kIntervalNs = 4'000'000; // 4 ms: well under a frame
}

void MessageLoopYield::operator()() {
    if (sinceLast_.isValid() && sinceLast_.nsecsElapsed() < kIntervalNs)
        return;
    QCoreApplication::processEvents();
    sinceLast_.start();
}

} // namespace tess
