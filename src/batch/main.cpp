// tessaline-batch: the replacement run from the command line. Wiring only.
#include "core/Failure.h"
#include "core/WaitSeconds.h"
#include "engine/BatchCommand.h"
#include "office/uno/CreateOfficeBridge.h"
#include "office/uno/LibreOfficeBridge.h"

#include <QCoreApplication>
#include <QTextStream>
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

    std::unique_ptr<tess::OfficeBridge> office;
    if (!options.help && !options.version)
        office = tess::createOfficeBridge();
    tess::BatchEnvironment environment;
    environment.office = office.get();
    environment.out = &out;
    environment.err = &err;
    environment.wait = tess::WaitSeconds;
    if (options.verbose)
        if (auto* libreOffice = dynamic_cast<tess::uno::LibreOfficeBridge*>(office.get()))
            environment.officeProcessId = [libreOffice] { return libreOffice->officeProcessId(); };
    return tess::runBatch(options, environment);
}
