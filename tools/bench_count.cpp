// Benchmark: what counting the matching cells before a dispatched replace-all
// costs against the time of the whole file, and what the checks after it
// cost (prints figures; not a test).
//
// Every file is processed as the window does it (load hidden, dispatch one
// replace-all, store, close) three times: without counting, with a count of
// the matching cells (findAll over every sheet) just before the dispatch,
// and with that count and the checks (formulas with errors before and after,
// cells that still match), the three in turns so that the machine's ups and
// downs fall on all alike. Stores go with and without the preview picture.
//
// Usage: bench_count FOLDER_OF_ODS_FILES
#include "engine/FileChecks.h"
#include "office/uno/LibreOfficeBridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <algorithm>

using namespace tess;

namespace {

QString url(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

PropertyList replaceAll(const QString& find, const QString& replace) {
    const auto i16 = [](int v) { return std::int16_t(v); };
    return {
        MakePropertyValue("SearchItem.StyleFamily", i16(2)),
        MakePropertyValue("SearchItem.CellType", i16(0)),
        MakePropertyValue("SearchItem.RowDirection", true),
        MakePropertyValue("SearchItem.AllTables", true),
        MakePropertyValue("SearchItem.Backward", false),
        MakePropertyValue("SearchItem.Pattern", false),
        MakePropertyValue("SearchItem.Content", false),
        MakePropertyValue("SearchItem.AsianOptions", false),
        MakePropertyValue("SearchItem.AlgorithmType", i16(0)),
        MakePropertyValue("SearchItem.SearchFlags", std::int32_t(65536)),
        MakePropertyValue("SearchItem.SearchString", find),
        MakePropertyValue("SearchItem.ReplaceString", replace),
        MakePropertyValue("SearchItem.Locale", i16(255)),
        MakePropertyValue("SearchItem.ChangedChars", i16(2)),
        MakePropertyValue("SearchItem.DeletedChars", i16(2)),
        MakePropertyValue("SearchItem.InsertedChars", i16(2)),
        MakePropertyValue("SearchItem.TransliterateFlags", i16(1280)),
        MakePropertyValue("SearchItem.Command", i16(3)),
    };
}

enum class Extra { None, Count, CountAndChecks };

struct Totals {
    double fileMs = 0;
    double extraMs = 0; // counting, and checking when asked
    qint64 cells = 0;
    int files = 0;
};

// One file as the window processes it, with the extra work asked for.
void processFile(OfficeBridge& office, const QString& input, const QString& output, Extra extra,
                 bool thumbnail, Totals& totals) {
    QElapsedTimer file;
    file.start();
    const OfficeRef manager = office.serviceManager();
    const OfficeRef desktop = office.createInstance(manager, "com.sun.star.frame.Desktop");
    const OfficeRef document =
        office.loadComponentFromURL(desktop, url(input), "_blank", 0, {{"Hidden", true}});
    const OfficeRef dispatcher =
        office.createInstance(manager, "com.sun.star.frame.DispatchHelper");
    const OfficeRef frame = office.getFrame(office.getCurrentController(document));
    SearchDescription search;
    search.find = QStringLiteral("apple");
    search.replace = QStringLiteral("pear");
    DocumentChecks checks(office, document);
    QElapsedTimer extraTime;
    extraTime.start();
    if (extra == Extra::CountAndChecks)
        checks.takeErrorsBefore();
    if (extra != Extra::None)
        totals.cells += totalCells(checks.count(search));
    totals.extraMs += extraTime.nsecsElapsed() / 1e6;
    office.executeDispatch(dispatcher, frame, ".uno:ExecuteSearch", "", 0,
                           replaceAll("apple", "pear"));
    extraTime.restart();
    if (extra == Extra::CountAndChecks) {
        checks.stillMatching(search);
        qint64 broken = 0;
        checks.brokenFormulas(&broken);
    }
    totals.extraMs += extraTime.nsecsElapsed() / 1e6;
    PropertyList store{{"FilterName", QStringLiteral("calc8")}};
    if (!thumbnail)
        store.append({"NoThumbnail", true});
    office.storeToURL(document, url(output), store);
    office.close(document, true);
    totals.fileMs += file.nsecsElapsed() / 1e6;
    ++totals.files;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_count FOLDER_OF_ODS_FILES\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QStringList names = folder.entryList({"*.ods"}, QDir::Files, QDir::Name);
    QTemporaryDir outputs;
    uno::LibreOfficeBridge office;
    office.serviceManager();

    for (const bool thumbnail : {true, false}) {
        Totals totals[3];
        int failures = 0;
        const Extra extras[3] = {Extra::None, Extra::Count, Extra::CountAndChecks};
        // A few files first, so that no variant pays for the office's warm-up.
        for (int i = 0; i < std::min<int>(5, names.size()); ++i) {
            Totals ignored;
            try {
                processFile(office, folder.filePath(names[i]), outputs.filePath("warm.ods"),
                            Extra::CountAndChecks, thumbnail, ignored);
            } catch (const std::exception&) {
            }
        }
        for (int i = 0; i < names.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const int variant = (i + k) % 3; // each variant goes first, second and third
                try {
                    processFile(office, folder.filePath(names[i]),
                                outputs.filePath(QString::number(variant) + ".ods"),
                                extras[variant], thumbnail, totals[variant]);
                } catch (const std::exception&) {
                    // The dispatch crashes the office now and then on larger
                    // files; the next call starts a fresh one.
                    ++failures;
                }
            }
        const auto perFile = [](const Totals& t) { return t.fileMs / t.files; };
        const auto extraPerFile = [](const Totals& t) { return t.extraMs / t.files; };
        const double plainMs = perFile(totals[0]);
        out << QStringLiteral("%1 (%2 files, each three ways)\n")
                   .arg(thumbnail ? "stored with preview picture"
                                  : "stored without preview picture (NoThumbnail)")
                   .arg(names.size());
        out << QStringLiteral("  file without count       %1 ms\n").arg(plainMs, 0, 'f', 2);
        out << QStringLiteral("  file with count          %1 ms; the count itself %2 ms = %3% "
                              "of a file without count\n")
                   .arg(perFile(totals[1]), 0, 'f', 2)
                   .arg(extraPerFile(totals[1]), 0, 'f', 2)
                   .arg(100 * extraPerFile(totals[1]) / plainMs, 0, 'f', 2);
        out << QStringLiteral("  file with count, checks  %1 ms; count and checks %2 ms = %3%\n")
                   .arg(perFile(totals[2]), 0, 'f', 2)
                   .arg(extraPerFile(totals[2]), 0, 'f', 2)
                   .arg(100 * extraPerFile(totals[2]) / plainMs, 0, 'f', 2);
        out << QStringLiteral("  cells counted            %1 per file\n")
                   .arg(double(totals[1].cells) / totals[1].files, 0, 'f', 1);
        if (failures > 0)
            out << QStringLiteral("  files left out because the office died: %1\n").arg(failures);
        out.flush();
    }
    return 0;
}
