// Benchmark: how long the private office takes to start and answer, from
// nothing to a service manager, as the start-up check of the window sees it.
// Every start is a first start: each bridge makes a fresh private profile
// (which the office sets up and then restarts itself once).
// Usage: bench_office_start [starts]
#include "office/uno/LibreOfficeBridge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QList<double> seconds;
    for (int i = 0; i < starts; ++i) {
        QElapsedTimer timer;
        timer.start();
        try {
            tess::uno::LibreOfficeBridge office;
            office.serviceManager();
            seconds << timer.nsecsElapsed() / 1e9;
            std::printf("start %d: %.2f s (office pid %lld)\n", i + 1, seconds.last(),
                        static_cast<long long>(office.officeProcessId()));
        } catch (const std::exception& error) {
            std::printf("start %d failed after %.2f s: %s\n", i + 1, timer.nsecsElapsed() / 1e9,
                        error.what());
        }
        std::fflush(stdout);
    }
    if (seconds.isEmpty())
        return 1;
    std::sort(seconds.begin(), seconds.end());
    std::printf("starts: %lld, fastest %.2f s, median %.2f s, slowest %.2f s\n",
                static_cast<long long>(seconds.size()), seconds.first(),
                seconds[seconds.size() / 2], seconds.last());
    return 0;
}
