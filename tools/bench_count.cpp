// Benchmark: what counting the matching cells before a dispatched replace-all
// costs against the time of the whole file (prints figures; not a test).
//
// Every file is processed as the window does it (load hidden, dispatch one
// replace-all, store, close), once without and once with a count of the
// matching cells (findAll over every sheet) just before the dispatch, the two
// alternating so that the machine's ups and downs fall on both alike. Stores
// go with and without the preview picture, the two ways files are stored.
//
// Usage: bench_count FOLDER_OF_ODS_FILES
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

struct Totals {
    double fileMs = 0;
    double countMs = 0;
    qint64 cells = 0;
    int files = 0;
};

// One file as the window processes it; returns its time, and adds the
// count's time when `count` is set.
double processFile(OfficeBridge& office, const QString& input, const QString& output, bool count,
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
    if (count) {
        QElapsedTimer counting;
        counting.start();
        SearchDescription search;
        search.find = QStringLiteral("apple");
        totals.cells += totalCells(office.findAll(document, search, false));
        totals.countMs += counting.nsecsElapsed() / 1e6;
    }
    office.executeDispatch(dispatcher, frame, ".uno:ExecuteSearch", "", 0,
                           replaceAll("apple", "pear"));
    PropertyList store{{"FilterName", QStringLiteral("calc8")}};
    if (!thumbnail)
        store.append({"NoThumbnail", true});
    office.storeToURL(document, url(output), store);
    office.close(document, true);
    const double ms = file.nsecsElapsed() / 1e6;
    totals.fileMs += ms;
    ++totals.files;
    return ms;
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
        Totals plain;
        Totals counted;
        // A few files first, so that neither side pays for the office's warm-up.
        for (int i = 0; i < std::min<int>(5, names.size()); ++i) {
            Totals ignored;
            processFile(office, folder.filePath(names[i]), outputs.filePath("warm.ods"), true,
                        thumbnail, ignored);
        }
        for (int i = 0; i < names.size(); ++i) {
            const QString input = folder.filePath(names[i]);
            const bool countFirst = i % 2 == 1;
            processFile(office, input, outputs.filePath("a.ods"), countFirst, thumbnail,
                        countFirst ? counted : plain);
            processFile(office, input, outputs.filePath("b.ods"), !countFirst, thumbnail,
                        countFirst ? plain : counted);
        }
        const double plainMs = plain.fileMs / plain.files;
        const double countedMs = counted.fileMs / counted.files;
        const double countMs = counted.countMs / counted.files;
        out << QStringLiteral("%1 (%2 files, each both ways)\n")
                   .arg(thumbnail ? "stored with preview picture" : "stored without preview "
                                                                    "picture (NoThumbnail)")
                   .arg(names.size());
        out << QStringLiteral("  file without count  %1 ms\n").arg(plainMs, 0, 'f', 2);
        out << QStringLiteral("  file with count     %1 ms\n").arg(countedMs, 0, 'f', 2);
        out << QStringLiteral("  the count itself    %1 ms = %2% of a file without count "
                              "(difference of the files: %3%)\n")
                   .arg(countMs, 0, 'f', 2)
                   .arg(100 * countMs / plainMs, 0, 'f', 2)
                   .arg(100 * (countedMs - plainMs) / plainMs, 0, 'f', 2);
        out << QStringLiteral("  cells counted       %1 per file\n")
                   .arg(double(counted.cells) / counted.files, 0, 'f', 1);
        out.flush();
    }
    return 0;
}
