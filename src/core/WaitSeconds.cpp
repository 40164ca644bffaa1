#include "core/WaitSeconds.h"

#include <QEventLoop>
#include <QTimer>

namespace tess {

void WaitSeconds(double seconds) {
    if (seconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tess
