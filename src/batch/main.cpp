// tessaline-batch: the replacement run from the command line. Wiring only.
#include "batch/BatchCommand.h"
#include "batch/OfficesInUse.h"
#include "core/Failure.h"
#include "core/TerminationSignals.h"
#include "core/WaitSeconds.h"
#include "office/uno/LibreOfficeBridge.h"
#include "office/uno/OfficeEnvironment.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaline-batch"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    tess::BatchOptions options;
    try {
        options = tess::parseBatchArguments(QCoreApplication::arguments().mid(1));
    } catch (const tess::Failure& failure) {
        err << "tessaline-batch: " << failure.description() << Qt::endl;
        return tess::BatchCannotStart;
    }

    // The office options of the environment; --start-timeout overrides its
    // start deadline for this run.
    tess::uno::OfficeOptions officeOptions = tess::uno::officeOptionsFromEnvironment();
    if (options.startDeadline.count() > 0)
        officeOptions.startDeadline = options.startDeadline;
    const auto createOffice = [officeOptions]() -> std::unique_ptr<tess::OfficeBridge> {
        return std::make_unique<tess::uno::LibreOfficeBridge>(officeOptions);
    };
    // The office of a run with one worker; it starts only when first used.
    std::unique_ptr<tess::OfficeBridge> office;
    if (!options.help && !options.version)
        office = createOffice();
    // Told to stop, the run ends after the files at hand, whose office work
    // is cut short at once (the signal is handled while the workers may be
    // waiting on their offices), and everything it made is cleaned up on the
    // way out.
    tess::OfficesInUse offices;
    offices.add(office.get());
    std::atomic<int> interruptedBy{0};
    const tess::TerminationSignals stopSignals(
        [&](int signal) {
            int none = 0;
            interruptedBy.compare_exchange_strong(none, signal);
            offices.interruptAll();
        },
        nullptr, tess::TerminationSignals::Delivery::OwnThread);
    struct Forget {
        tess::OfficesInUse& offices;
        tess::OfficeBridge* office;
        ~Forget() { offices.forget(office); }
    } forget{offices, office.get()};
    tess::BatchEnvironment environment;
    environment.interruptedBy = &interruptedBy;
    environment.office = office.get();
    environment.newOffice = [&offices, createOffice] { return offices.share(createOffice()); };
    environment.cores = QThread::idealThreadCount();
    environment.availableMemory = tess::availableMemoryOfMachine;
    environment.out = &out;
    environment.err = &err;
    environment.progress = stderr;
    environment.wait = tess::WaitSeconds;
    if (options.verbose)
        environment.officeProcessId = [](tess::OfficeBridge& bridge) -> qint64 {
            auto* libreOffice = dynamic_cast<tess::uno::LibreOfficeBridge*>(&bridge);
            return libreOffice ? libreOffice->officeProcessId() : 0;
        };
    return tess::runBatch(options, environment);
}
