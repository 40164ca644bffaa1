// tessaline-batch: the replacement run from the command line. Wiring only.
#include "core/Failure.h"
#include "core/WaitSeconds.h"
#include "engine/BatchCommand.h"
#include "office/uno/CreateOfficeBridge.h"
#include "office/uno/LibreOfficeBridge.h"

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

    // The office of a run with one worker; it starts only when first used.
    std::unique_ptr<tess::OfficeBridge> office;
    if (!options.help && !options.version)
        office = tess::createOfficeBridge();
    tess::BatchEnvironment environment;
    environment.office = office.get();
    environment.newOffice = [] {
        return std::shared_ptr<tess::OfficeBridge>(tess::createOfficeBridge());
    };
    environment.cores = QThread::idealThreadCount();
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
