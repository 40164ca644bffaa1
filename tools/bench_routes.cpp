// Benchmark: the two ways of replacing, and the store with and without the
// preview picture (prints figures; not a test).
//
// Every file is processed in four variants, one after the other and in a
// turning order, so that the machine's ups and downs fall on all alike: the
// dispatched replace-all stored with the preview picture (as the program did
// before), the dispatch stored without it, the document's own replace-all
// stored without it (as tessaline-batch does now), and the document's with
// it. Each is timed step by step. When the office dies under a file, the
// file is tried once more with a fresh office, as a run does; the deaths and
// the files that failed twice are counted.
//
// Usage: bench_routes [--only before|after] FOLDER_OF_ODS_FILES
//   --only before: just the dispatch with the preview picture
//   --only after:  just the document's replace-all without it
#include "office/SearchArguments.h"
#include "office/uno/LibreOfficeBridge.h"

#include <QCoreApplication>
#include <QDir>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

using namespace tess;

namespace {

QString url(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

struct Variant {
    QString name;
    bool dispatch = true;
    bool thumbnail = true;
    // Milliseconds summed over the files that went through.
    double load = 0, replace = 0, store = 0, close = 0, total = 0;
    int files = 0;  // went through
    int deaths = 0; // the office died under a file
    int failed = 0; // a file failed twice
};

double since(QElapsedTimer& timer) {
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}

// One attempt at a file; adds its times to the variant when it went through.
void attempt(OfficeBridge& office, Variant& variant, const QString& input, const QString& output) {
    QElapsedTimer step;
    QElapsedTimer whole;
    step.start();
    whole.start();
    const OfficeRef manager = office.serviceManager();
    const OfficeRef desktop = office.createInstance(manager, "com.sun.star.frame.Desktop");
    const OfficeRef document =
        office.loadComponentFromURL(desktop, url(input), "_blank", 0, {{"Hidden", true}});
    const double load = since(step);
    if (variant.dispatch) {
        const OfficeRef dispatcher =
            office.createInstance(manager, "com.sun.star.frame.DispatchHelper");
        const OfficeRef frame = office.getFrame(office.getCurrentController(document));
        office.executeDispatch(
            dispatcher, frame, ".uno:ExecuteSearch", "", 0,
            searchArguments(QStringLiteral("apple"), QStringLiteral("pear"), false));
    } else {
        office.replaceAll(document, {QStringLiteral("apple"), QStringLiteral("pear"), false});
    }
    const double replace = since(step);
    PropertyList store{{"FilterName", QStringLiteral("calc8")}};
    if (!variant.thumbnail)
        store.append({"NoThumbnail", true});
    office.storeToURL(document, url(output), store);
    const double stored = since(step);
    office.close(document, true);
    variant.close += since(step);
    variant.load += load;
    variant.replace += replace;
    variant.store += stored;
    variant.total += whole.nsecsElapsed() / 1e6;
    ++variant.files;
}

// A file as a run processes it: once more with a fresh office when the
// office died.
void process(OfficeBridge& office, Variant& variant, const QString& input, const QString& output) {
    for (int tries = 1; tries <= 2; ++tries) {
        try {
            attempt(office, variant, input, output);
            return;
        } catch (const OfficeDied&) {
            ++variant.deaths;
        } catch (const std::exception&) {
            break;
        }
    }
    ++variant.failed;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList arguments = app.arguments().mid(1);
    QString only;
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--only")) {
        only = arguments[1];
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1) {
        out << "usage: bench_routes [--only before|after] FOLDER_OF_ODS_FILES\n";
        return 2;
    }
    const QDir folder(arguments[0]);
    const QStringList names = folder.entryList({"*.ods"}, QDir::Files, QDir::Name);
    QTemporaryDir outputs;

    QList<Variant> variants{
        {QStringLiteral("dispatch, preview picture (before)"), true, true},
        {QStringLiteral("dispatch, no preview picture"), true, false},
        {QStringLiteral("document, no preview picture (now: batch)"), false, false},
        {QStringLiteral("document, preview picture"), false, true},
    };
    if (only == QLatin1String("before"))
        variants = variants.mid(0, 1);
    else if (only == QLatin1String("after"))
        variants = variants.mid(2, 1);

    uno::LibreOfficeBridge office;
    office.serviceManager();
    // A few files first, so that no variant pays for the office's warm-up.
    for (int i = 0; i < std::min<int>(3, names.size()); ++i) {
        Variant warm = variants.last();
        process(office, warm, folder.filePath(names[i]), outputs.filePath("warm.ods"));
    }
    for (int i = 0; i < names.size(); ++i) {
        for (int k = 0; k < variants.size(); ++k) {
            Variant& variant = variants[(i + k) % variants.size()];
            process(office, variant, folder.filePath(names[i]),
                    outputs.filePath(QStringLiteral("out%1.ods").arg(k)));
        }
    }

    out << QStringLiteral("%1 files; ms per file that went through: load, replace, store, "
                          "close, whole\n")
               .arg(names.size());
    for (const Variant& v : variants) {
        const double n = std::max(1, v.files);
        out << QStringLiteral("  %1\n    %2  %3  %4  %5  %6   ok %7, office deaths %8, failed "
                              "twice %9\n")
                   .arg(v.name)
                   .arg(v.load / n, 8, 'f', 1)
                   .arg(v.replace / n, 8, 'f', 1)
                   .arg(v.store / n, 8, 'f', 1)
                   .arg(v.close / n, 8, 'f', 1)
                   .arg(v.total / n, 8, 'f', 1)
                   .arg(v.files)
                   .arg(v.deaths)
                   .arg(v.failed);
    }
    out.flush();
    return 0;
}
