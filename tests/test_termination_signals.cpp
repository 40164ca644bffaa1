// SIGINT, SIGTERM and SIGHUP reach the event loop instead of ending the
// process.
#include "core/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Handles events until the watcher has seen a signal, for at most 5 seconds.
int waitForSignal(const TerminationSignals& watcher) {
    QElapsedTimer timer;
    timer.start();
    while (!watcher.received() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return watcher.received();
}

} // namespace

TEST(TerminationSignals, EachSignalIsHandedToTheEventLoop) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        QList<int> seen;
        const TerminationSignals watcher([&](int signal) { seen << signal; });
        ASSERT_EQ(std::raise(number), 0);
        // The process is still here; the handler runs from the event loop.
        EXPECT_TRUE(seen.isEmpty());
        EXPECT_EQ(waitForSignal(watcher), number);
        EXPECT_EQ(seen, QList<int>{number});
    }
}

TEST(TerminationSignals, SignalsBeforeTheLoopRunsAreNotLost) {
    QList<int> seen;
    const TerminationSignals watcher([&](int signal) { seen << signal; });
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    QElapsedTimer timer;
    timer.start();
    while (seen.size() < 2 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(seen, (QList<int>{SIGTERM, SIGHUP}));
    EXPECT_EQ(watcher.received(), SIGHUP);
}

TEST(TerminationSignals, OnItsOwnThreadASignalIsHandedOverWhileTheProgramWaitsElsewhere) {
    std::atomic<int> seen{0};
    const TerminationSignals watcher([&](int signal) { seen = signal; }, nullptr,
                                     TerminationSignals::Delivery::OwnThread);
    ASSERT_EQ(std::raise(SIGINT), 0);
    // No event is handled here, as while the program waits on its office.
    QElapsedTimer timer;
    timer.start();
    while (!seen && timer.elapsed() < 5000)
        QThread::msleep(5);
    EXPECT_EQ(seen, SIGINT);
    EXPECT_EQ(watcher.received(), SIGINT);
    EXPECT_EQ(TerminationSignals::name(SIGINT), "SIGINT");
    EXPECT_EQ(TerminationSignals::name(SIGHUP), "SIGHUP");
    EXPECT_EQ(TerminationSignals::name(SIGTERM), "SIGTERM");
}
