#include "RunWait.h"

#include "Controls.h"
#include "gui/Form1.h"
#include "gui/WindowRun.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace tess::test {

void waitForRunEnd(Form1& form, int seconds) {
    if (!form.windowRun().isRunning())
        return;
    QEventLoop loop;
    // Connected after the window's own handlers of the end: they have run
    // when the loop ends.
    const QMetaObject::Connection ended = QObject::connect(
        &form.windowRun(), &WindowRun::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    limit.start(seconds * 1000);
    loop.exec();
    QObject::disconnect(ended);
    EXPECT_FALSE(timedOut) << "the run did not end within " << seconds << " s";
}

void startAndWaitForRun(Form1& form, int seconds) {
    control<QPushButton>(form, "PushButton7")->click();
    waitForRunEnd(form, seconds);
}

} // namespace tess::test

namespace tess::test {

void onWindowThread(QObject* context, const std::function<void()>& action) {
    QMetaObject::invokeMethod(context, action, Qt::BlockingQueuedConnection);
}

} // namespace tess::test
